/*
 * Recognises a short name typed after a comma and replaces it with its template. TAutotextPuffer
 * watches the characters; TAutotext turns a hit into a queue of steps, which Weiter works off. A
 * step with a pause hands control back to the event loop until timer_ fires. The paste step saves
 * the clipboard in gemerkt_ and the last step puts it back, so a second run must not start in
 * between.
 */
#include "Autotext.h"

#include "access/Sound.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <utility>

TAutotext::TAutotext(IDesktop& desktop,
                     std::function<std::optional<QString>(const QString&)> vorlagentext)
    : desktop_(desktop), vorlagentext_(std::move(vorlagentext)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Weiter(); });
}

TAutotext::~TAutotext() = default;

bool TAutotext::Ausloesen(const QString& kurzname) {
    if (Laeuft() || !vorlagentext_)
        return false;
    const std::optional<QString> text = vorlagentext_(kurzname);
    if (!text)
        return false;
    using T = IDesktop::TTaste;
    // Wraps one key press as a step. For the name "abc" the loop below queues four Backspaces, the
    // first at once and the others 50 ms apart.
    const auto taste = [this](T t) { return [this, t] { desktop_.TasteSenden(t); }; };
    // The name and its comma.
    for (qsizetype i = 0; i <= kurzname.size(); ++i)
        schritte_.push_back({i == 0 ? 0 : PauseRueckschritt, taste(T::Rueckschritt)});
    // The templates keep Windows line ends; programs on this desktop paste a CR LF as
    // two line ends, so the clipboard gets the desktop's own.
    QString einfuegen = *text;
    einfuegen.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    schritte_.push_back({0, [this, t = einfuegen] {
                             QClipboard* ablage = QGuiApplication::clipboard();
                             // The data is copied format by format, because setText replaces the
                             // clipboard's content and the old QMimeData cannot be relied on
                             // afterwards.
                             gemerkt_ = std::make_unique<QMimeData>();
                             if (const QMimeData* alt = ablage->mimeData()) {
                                 for (const QString& format : alt->formats())
                                     gemerkt_->setData(format, alt->data(format));
                             }
                             ablage->setText(t);
                             desktop_.TasteSenden(T::EinfuegenStrgV);
                         }});
    schritte_.push_back({PauseEinfuegen, taste(T::Pos1)});
    // One Up for each line end: "a\nb\nc" needs two to get from the last line to the first.
    for (qsizetype i = 0; i < einfuegen.count(QLatin1Char('\n')); ++i)
        schritte_.push_back({PauseHoch, taste(T::Hoch)});
    schritte_.push_back({0, [this] {
                             SoundAbspielen(QStringLiteral("s_Clipboard"));
                             QClipboard* ablage = QGuiApplication::clipboard();
                             // setMimeData takes ownership, hence release(). If nothing had been
                             // saved, the clipboard is emptied so that the template does not stay
                             // in it.
                             if (gemerkt_ && !gemerkt_->formats().isEmpty())
                                 ablage->setMimeData(gemerkt_.release());
                             else
                                 ablage->clear();
                             gemerkt_.reset();
                         }});
    Weiter();
    return true;
}

void TAutotext::Weiter() {
    while (!schritte_.empty()) {
        Schritt& vorn = schritte_.front();
        // exchange sets the pause to 0, so the same step runs on the next call instead of waiting
        // again.
        if (vorn.pause > 0) {
            // Wait first; the step runs when the timer comes back here.
            timer_.start(std::exchange(vorn.pause, 0));
            return;
        }
        // The step is moved out before pop_front, which destroys vorn; the action then runs on its
        // own copy.
        const std::function<void()> tun = std::move(vorn.tun);
        schritte_.pop_front();
        tun();
    }
}

std::optional<QString> TAutotextPuffer::Zeichen(QChar c) {
    if (c == QLatin1Char('\r') || c == QLatin1Char(' ')) {
        puffer_.clear();
        return std::nullopt;
    }
    const bool sammeln = c == QLatin1Char(',') ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('x'));
    if (!sammeln)
        return std::nullopt;
    if (puffer_.size() >= 5)
        puffer_.remove(0, 1);
    puffer_ += c;
    const qsizetype komma = puffer_.indexOf(QLatin1Char(','));
    // Typing ",abc" answers nothing for ",a" (two characters), then "ab", then "abc". The buffer
    // is not emptied by a hit, so longer names can still follow.
    if (puffer_.size() >= 3 && !puffer_.endsWith(QLatin1Char(',')) && komma >= 0)
        return puffer_.mid(komma + 1);
    return std::nullopt;
}
