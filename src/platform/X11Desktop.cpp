#include "Desktop.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QMetaObject>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <atomic>
#include <thread>

// Xlib defines these as macros; they clash with Qt's enums further down.
#undef KeyPress
#undef KeyRelease
#undef None
#undef Bool
#undef Status

namespace {

class TOhneDesktop final : public IDesktop {
public:
    explicit TOhneDesktop(QString grund) : grund_(std::move(grund)) {}
    bool HotkeysAnmelden(std::function<void(THotkey)>) override { return false; }
    void HotkeysAbmelden() override {}
    bool TastaturhakenStarten(std::function<void(QChar)>) override { return false; }
    void TastaturhakenStoppen() override {}
    bool TasteSenden(TTaste) override { return false; }
    QString Hinweis() const override { return grund_; }

private:
    QString grund_;
};

class TX11Desktop final : public IDesktop, public QAbstractNativeEventFilter {
public:
    explicit TX11Desktop(Display* anzeige) : anzeige_(anzeige) {
        int ereignis = 0, fehler = 0, haupt = 0, neben = 0;
        xtest_ = XTestQueryExtension(anzeige, &ereignis, &fehler, &haupt, &neben) != 0;
        xrecord_ = XRecordQueryVersion(anzeige, &haupt, &neben) != 0;
    }
    ~TX11Desktop() override {
        HotkeysAbmelden();
        TastaturhakenStoppen();
    }

    bool HotkeysAnmelden(std::function<void(THotkey)> ausgeloest) override {
        HotkeysAbmelden();
        rueckruf_ = std::move(ausgeloest);
        const Window wurzel = DefaultRootWindow(anzeige_);
        tasteM_ = XKeysymToKeycode(anzeige_, XK_m);
        tasteC_ = XKeysymToKeycode(anzeige_, XK_c);
        for (const unsigned extra : Varianten) {
            XGrabKey(anzeige_, tasteM_, ControlMask | Mod1Mask | extra, wurzel, False,
                     GrabModeAsync, GrabModeAsync);
            XGrabKey(anzeige_, tasteC_, ControlMask | Mod1Mask | extra, wurzel, False,
                     GrabModeAsync, GrabModeAsync);
        }
        XSync(anzeige_, False);
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
        angemeldet_ = true;
        return true;
    }

    void HotkeysAbmelden() override {
        if (!angemeldet_)
            return;
        const Window wurzel = DefaultRootWindow(anzeige_);
        for (const unsigned extra : Varianten) {
            XUngrabKey(anzeige_, tasteM_, ControlMask | Mod1Mask | extra, wurzel);
            XUngrabKey(anzeige_, tasteC_, ControlMask | Mod1Mask | extra, wurzel);
        }
        XSync(anzeige_, False);
        if (auto* e = QAbstractEventDispatcher::instance())
            e->removeNativeEventFilter(this);
        angemeldet_ = false;
    }

    bool nativeEventFilter(const QByteArray& art, void* nachricht, qintptr*) override {
        if (art != "xcb_generic_event_t" || !rueckruf_)
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(nachricht);
        if ((e->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        const auto* k = static_cast<const xcb_key_press_event_t*>(nachricht);
        const unsigned noetig = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        if ((k->state & noetig) != noetig || k->event != DefaultRootWindow(anzeige_))
            return false;
        if (k->detail == tasteM_)
            rueckruf_(THotkey::Hauptfenster);
        else if (k->detail == tasteC_)
            rueckruf_(THotkey::Chat);
        else
            return false;
        return true;
    }

    bool TastaturhakenStarten(std::function<void(QChar)> zeichen) override {
        TastaturhakenStoppen();
        if (!xrecord_)
            return false;
        steuerung_ = XOpenDisplay(nullptr);
        daten_ = XOpenDisplay(nullptr);
        if (!steuerung_ || !daten_) {
            schliessen();
            return false;
        }
        XRecordRange* bereich = XRecordAllocRange();
        bereich->device_events.first = 2; // KeyPress
        bereich->device_events.last = 2;
        XRecordClientSpec alle = XRecordAllClients;
        kontext_ = XRecordCreateContext(steuerung_, 0, &alle, 1, &bereich, 1);
        XFree(bereich);
        if (!kontext_) {
            schliessen();
            return false;
        }
        XSync(steuerung_, False);
        zeichen_ = std::move(zeichen);
        laeuft_ = true;
        faden_ = std::thread([this] {
            XRecordEnableContext(daten_, kontext_, &TX11Desktop::aufgezeichnet,
                                 reinterpret_cast<XPointer>(this));
        });
        return true;
    }

    void TastaturhakenStoppen() override {
        if (!laeuft_)
            return;
        XRecordDisableContext(steuerung_, kontext_);
        XFlush(steuerung_);
        if (faden_.joinable())
            faden_.join();
        XRecordFreeContext(steuerung_, kontext_);
        kontext_ = 0;
        laeuft_ = false;
        schliessen();
    }

    bool TasteSenden(TTaste taste) override {
        if (!xtest_)
            return false;
        const auto druecken = [this](KeySym sym, bool unten) {
            XTestFakeKeyEvent(anzeige_, XKeysymToKeycode(anzeige_, sym), unten ? True : False,
                              CurrentTime);
        };
        switch (taste) {
        case TTaste::Rueckschritt:
            druecken(XK_BackSpace, true), druecken(XK_BackSpace, false);
            break;
        case TTaste::Pos1:
            druecken(XK_Home, true), druecken(XK_Home, false);
            break;
        case TTaste::Hoch:
            druecken(XK_Up, true), druecken(XK_Up, false);
            break;
        case TTaste::EinfuegenStrgV:
            druecken(XK_Control_L, true), druecken(XK_v, true), druecken(XK_v, false),
                druecken(XK_Control_L, false);
            break;
        }
        XFlush(anzeige_);
        return true;
    }

    QString Hinweis() const override {
        if (!xrecord_)
            return QStringLiteral("Autotext geht hier nicht: der X-Server kann keine Tasten "
                                  "aufzeichnen (RECORD fehlt).");
        if (!xtest_)
            return QStringLiteral(
                "Autotext geht hier nicht: der X-Server kann keine Tasten senden (XTEST fehlt).");
        return {};
    }

private:
    static constexpr unsigned Varianten[] = {0, Mod2Mask, LockMask, Mod2Mask | LockMask};

    static void aufgezeichnet(XPointer selbst, XRecordInterceptData* aufnahme) {
        auto* ich = reinterpret_cast<TX11Desktop*>(selbst);
        if (aufnahme->category == XRecordFromServer && aufnahme->data_len >= 2) {
            const auto* roh = aufnahme->data;
            if ((roh[0] & 0x7f) == 2) {
                // xEvent: type, keycode (detail), ..., state at byte 28. The character is
                // looked up in the main thread: the recording connection is busy here.
                const unsigned code = roh[1];
                const unsigned zustand = static_cast<unsigned>(roh[28] | (roh[29] << 8));
                QMetaObject::invokeMethod(
                    qApp, [ich, code, zustand] { ich->melden(code, zustand); },
                    Qt::QueuedConnection);
            }
        }
        XRecordFreeData(aufnahme);
    }

    void melden(unsigned code, unsigned zustand) {
        if (!zeichen_)
            return;
        XKeyEvent k{};
        k.type = 2;
        k.display = anzeige_;
        k.keycode = code;
        k.state = zustand;
        char puffer[8] = {};
        KeySym sym = 0;
        const int n = XLookupString(&k, puffer, sizeof puffer, &sym, nullptr);
        const QString text = QString::fromLatin1(puffer, n);
        if (text.size() == 1)
            zeichen_(text[0]);
    }

    void schliessen() {
        if (steuerung_)
            XCloseDisplay(steuerung_);
        if (daten_)
            XCloseDisplay(daten_);
        steuerung_ = daten_ = nullptr;
    }

    Display* anzeige_;
    bool xtest_ = false;
    bool xrecord_ = false;
    bool angemeldet_ = false;
    KeyCode tasteM_ = 0;
    KeyCode tasteC_ = 0;
    std::function<void(THotkey)> rueckruf_;

    Display* steuerung_ = nullptr;
    Display* daten_ = nullptr;
    XRecordContext kontext_ = 0;
    std::thread faden_;
    std::atomic<bool> laeuft_{false};
    std::function<void(QChar)> zeichen_;
};

} // namespace

std::unique_ptr<IDesktop> DesktopErzeugen() {
    if (auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display* anzeige = x11->display())
            return std::make_unique<TX11Desktop>(anzeige);
    }
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return std::make_unique<TOhneDesktop>(
            QStringLiteral("Unter Wayland gibt es keine globalen Tastenkürzel (Strg+Alt+M, "
                           "Strg+Alt+C) und kein Autotext."));
    return std::make_unique<TOhneDesktop>(
        QStringLiteral("Ohne X11-Anzeige gibt es keine globalen Tastenkürzel und kein Autotext."));
}
