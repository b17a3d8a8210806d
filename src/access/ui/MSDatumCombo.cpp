/*
 * Turns day words into dates inside an editable box and keeps the weekday label and the accessible
 * name in step with them. Typing, choosing an entry, setDatum and loss of focus all end in
 * auswerten, which replaces a recognised word by its date and then updates the label. The shift
 * keys take a shorter way: keyPressEvent computes the new date itself and calls auswerten for the
 * label and the selection. Einrichten has to run before a label is kept up to date.
 */
#include "MSDatumCombo.h"

#include "access/Sound.h"
#include "store/Datum.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// The positions carry meaning in auswerten: 0 to 4 are days around today with "heute" at 2, and 5
// to 11 are weekdays starting with Sunday. Reordering the list changes the dates.
const char* const Woerter[] = {"vorgestern", "gestern",    "heute",   "nächster Tag",
                               "übermorgen", "Sonntag",    "Montag",  "Dienstag",
                               "Mitwoch",    "Donnerstag", "Freitag", "Samstag"};
constexpr int MitwochIndex = 8;

// Monday comes first to match QDate::dayOfWeek() - 1.
const char* const Wochentage[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                  "Freitag", "Samstag",  "Sonntag"};

} // namespace

std::function<QDate()> TMSDatumCombo::heute = [] { return QDate::currentDate(); };

TMSDatumCombo::TMSDatumCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    onFehler = [] { Fehlerton(); };
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { auswerten(false); });
    connect(this, &QComboBox::textActivated, this, [this] { auswerten(false); });
}

void TMSDatumCombo::Einrichten(QLabel* wochentag) {
    // clear() and the first addItem both change the edit line, so the text is saved here and put
    // back after the list is filled.
    const QString text = currentText();
    clear();
    for (const char* w : Woerter)
        addItem(QString::fromUtf8(w));
    setEditText(text);
    // From the second call on, accessibleName() may hold what namenSetzen composed. Taking that as
    // the window's own name would append the weekday again and again.
    if (!eingerichtet_)
        eigenerName_ = accessibleName();
    eingerichtet_ = true;
    wochentag_ = wochentag;
    auswerten(false);
}

void TMSDatumCombo::namenSetzen() {
    QString name = eigenerName_;
    if (name.isEmpty()) {
        for (QLabel* l : window()->findChildren<QLabel*>()) {
            if (l->buddy() == this) {
                // A label "&Datum:" yields "Datum", and with "(Montag)" in the weekday label the
                // box is named "Datum (Montag)".
                name = l->text().remove(QLatin1Char('&')).trimmed();
                if (name.endsWith(QLatin1Char(':')))
                    name.chop(1);
                break;
            }
        }
    }
    if (wochentag_ && !wochentag_->text().isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(" ")) + wochentag_->text();
    if (name != accessibleName())
        setAccessibleName(name);
}

QDate TMSDatumCombo::TextAlsDatum(const QString& text) {
    return Datum::DatumAusText(text);
}

QDate TMSDatumCombo::Datum() const {
    return TextAlsDatum(currentText());
}

void TMSDatumCombo::setDatum(const QDate& d) {
    setEditText(d.isValid() ? DatumAlsText(d) : QString());
    auswerten(false);
}

void TMSDatumCombo::auswerten(bool allesMarkieren) {
    // Changing the text below can lead back here through signals; the flag ends such a nested call
    // at once.
    if (inAuswertung_)
        return;
    inAuswertung_ = true;
    const QString text = currentText();
    // One letter is too little to choose by, since "M" fits both Monday and Wednesday. From two
    // letters on, each beginning fits a single word of the list.
    if (text.size() > 1) {
        int gefunden = -1;
        for (int i = 0; i < 12; ++i) {
            if (QString::fromUtf8(Woerter[i]).startsWith(text, Qt::CaseInsensitive))
                gefunden = i;
        }
        // The list keeps its old spelling, but the right one finds Wednesday too.
        if (gefunden < 0 && QStringLiteral("Mittwoch").startsWith(text, Qt::CaseInsensitive))
            gefunden = MitwochIndex;
        if (gefunden >= 0) {
            QDate d = heute();
            if (gefunden <= 4) {
                // "vorgestern" at 0 gives -2 days, "übermorgen" at 4 gives +2.
                d = d.addDays(gefunden - 2);
            } else {
                // Sunday at 5 becomes 7, Monday at 6 becomes 1 and Wednesday at 8 becomes 3, the
                // numbering of QDate.
                const int wochentag = gefunden == 5 ? 7 : gefunden - 5; // Monday = 1
                // The step comes before the test, so a weekday means its next occurrence after
                // today: "Montag" entered on a Monday gives the date a week later.
                do
                    d = d.addDays(1);
                while (d.dayOfWeek() != wochentag);
            }
            setEditText(DatumAlsText(d));
            lineEdit()->selectAll();
        } else if (allesMarkieren) {
            lineEdit()->selectAll();
        }
    } else if (allesMarkieren) {
        lineEdit()->selectAll();
    }
    if (wochentag_) {
        const QDate d = Datum();
        if (d.isValid())
            wochentag_->setText(
                QStringLiteral("(%1)").arg(QString::fromUtf8(Wochentage[d.dayOfWeek() - 1])));
        namenSetzen();
    }
    inAuswertung_ = false;
}

void TMSDatumCombo::keyPressEvent(QKeyEvent* e) {
    int tage = 0;
    // The typed character is compared, not the key code, so the number pad and any keyboard layout
    // work alike.
    const QString t = e->text();
    if (t == QLatin1String("+"))
        tage = 1;
    else if (t == QLatin1String("-"))
        tage = -1;
    else if (t == QLatin1String("*"))
        tage = 7;
    else if (t == QLatin1String("_"))
        tage = -7;
    if (tage == 0) {
        QComboBox::keyPressEvent(e);
        return;
    }
    e->accept();
    const QDate d = Datum();
    if (!d.isValid()) {
        if (onFehler)
            onFehler();
        return;
    }
    // QDate carries the shift over month and year ends: "+" turns 28.02.2023 into 01.03.2023. The
    // text is then selected as a whole, so the next typed character replaces it.
    setEditText(DatumAlsText(d.addDays(tage)));
    auswerten(true);
}

void TMSDatumCombo::focusInEvent(QFocusEvent* e) {
    // The window may have relabelled the box since (a kind of entry with other dates).
    if (wochentag_)
        namenSetzen();
    QComboBox::focusInEvent(e);
}

void TMSDatumCombo::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    auswerten(false);
}
