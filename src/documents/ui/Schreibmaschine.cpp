/*
 * Puts the short and the long text on a form page as two typewriter-like memos and joins them
 * again for storing. The constructor splits the stored text, fills both memos and remembers their
 * joined content in `alt_`; Geaendert compares Text() with that. The owner calls ZeilenPruefen
 * before it stores the text.
 */
#include "Schreibmaschine.h"

#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "documents/Textpaar.h"
#include "shell/ui/EigenschaftenFormular.h"
#include "shell/ui/Meldungen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TTextfelder::TTextfelder(TbEigenschaftenFormular* formular, QWidget* seite, const QString& text) {
    auto* spalte = new QVBoxLayout(seite);
    const TTextpaar paar = TTextpaar::Zerlegen(text);
    const auto memo = [&](const QString& beschriftung, const char* name, const QString& inhalt) {
        auto* me = new TMSMemo(seite);
        me->setObjectName(QString::fromLatin1(name));
        me->setCharactersPerLine(ZeichenProZeile);
        me->setBellPosition(Glocke);
        me->setText(inhalt);
        me->onStartSound = [this](TMSMemo*, const QString& klang) {
            // Both memos share this flag, so whichever is typed in first plays the extra sound and
            // the other stays without it.
            if (!eingespannt_) {
                eingespannt_ = true;
                SoundAbspielen(QStringLiteral("s_SCEinspannen"), false, true);
            }
            SoundAbspielen(klang);
        };
        me->onBell = [](TMSMemo*, const QString& klang) { SoundAbspielen(klang); };
        // Enter is a line break of the printed text; Escape cancels the form.
        me->onTaste = [formular](QKeyEvent* e) {
            // Keys other than Escape give false without reaching the form.
            return e->key() == Qt::Key_Escape && formular->EnterEscape(e);
        };
        auto* l = new QLabel(beschriftung, seite);
        l->setBuddy(me);
        spalte->addWidget(l);
        spalte->addWidget(me, 1);
        return me;
    };
    meTextfeld1 = memo(QStringLiteral("&Kurztext:"), "meTextfeld1", paar.erstes);
    meTextfeld2 = memo(QStringLiteral("Lang&text:"), "meTextfeld2", paar.zweites);
    // The comparison value is read back from the memos instead of taken from `text`. A difference
    // that arises merely from splitting, filling and joining therefore does not count as a change.
    alt_ = TTextpaar{meTextfeld1->Text(), meTextfeld2->Text()}.Zusammen();
}

bool TTextfelder::ZeilenPruefen() {
    for (TMSMemo* me : {meTextfeld1, meTextfeld2}) {
        // Line numbers start at 1, so a result of 0 means that every line fits. The short text is
        // checked first, and the first hit ends the check.
        if (const int zeile = me->ErsteZuLangeZeile(); zeile > 0) {
            Fehler(QStringLiteral("Zeile %1 zu lang!").arg(zeile));
            me->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

QString TTextfelder::Text() const {
    return TTextpaar{meTextfeld1->Text(), meTextfeld2->Text()}.Zusammen();
}

bool TTextfelder::Geaendert() const {
    return Text() != alt_;
}
