/*
 * Checks the template files for damage and describes the record's fields to the administrator's
 * tool. `VorlagenRegister` hands out `vorlagenPruefen` as a callback beside the field list. The
 * check reads the record file in one piece, compares each record with the size of the memo file
 * and the names before it, and collects the findings for `Befund`, so one bad record does not hide
 * the next. Both files are opened for reading only.
 */
#include "VorlagenRegister.h"

#include "Vorlagen.h"

namespace {

TPruefergebnis vorlagenPruefen(const TStoreUmgebung& u) {
    TPruefergebnis e;
    e.name = TVorlagen::Basisname();
    const QString dat =
        Dateisystem::finden(u.datenverzeichnis, TVorlagen::Basisname() + QStringLiteral(".dat"));
    const QString txm =
        Dateisystem::finden(u.datenverzeichnis, TVorlagen::Basisname() + QStringLiteral(".txm"));
    if (!Dateisystem::existiert(dat)) {
        e.zusammenfassung = QStringLiteral("nicht vorhanden (wird beim ersten Öffnen angelegt)");
        return e;
    }
    TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, u.wartezeit);
    d.sperren(TSperrbereich::Alle(), false, u.wartezeit);
    const QByteArray saetze = d.lesen(0, d.groesse());
    // A missing memo file counts as 0 bytes, so a record that points to text in it becomes a
    // finding.
    std::int64_t textGroesse = 0;
    if (Dateisystem::existiert(txm))
        textGroesse = TDatei::oeffnen(txm, TDatei::Modus::Lesen, u.wartezeit).groesse();

    constexpr qsizetype groesse = sizeof(VorlageSatz);
    QStringList fehler;
    // A file of 100 bytes holds two records of 44 bytes and 12 bytes left over: the remainder is
    // reported, and the two whole records are still checked.
    if (saetze.size() % groesse != 0)
        fehler << KeineGanzenSaetze(saetze.size(), groesse);
    QStringList namen;
    const qsizetype n = saetze.size() / groesse;
    for (qsizetype i = 0; i < n; ++i) {
        VorlageSatz s;
        std::memcpy(&s, saetze.constData() + i * groesse, sizeof s);
        // Widened to 64 bits so that the sum of two large values cannot overflow. With a memo file
        // of 100 bytes, position 90 with length 10 passes and length 11 does not.
        const std::int64_t pos = s.Textposition, len = s.Textlaenge;
        if (!((pos == -1 && len >= 0) || (pos >= 0 && len >= 0 && pos + len <= textGroesse)))
            fehler << QStringLiteral("Vorlage %1 verweist auf Position %2, Länge %3")
                          .arg(s.Nummer)
                          .arg(pos)
                          .arg(len);
        const QString name = s.Name.text().toUpper();
        if (s.Name.laenge > 30 || name.isEmpty())
            fehler << QStringLiteral("Vorlage %1 hat keinen gültigen Namen").arg(s.Nummer);
        else if (namen.contains(name))
            fehler << QStringLiteral("den Namen %1 gibt es mehrmals").arg(name);
        // Added whatever the result, so a name used three times is reported twice, at its second
        // and third record.
        namen << name;
    }
    Befund(e, fehler, QStringLiteral("in Ordnung (%1 Vorlagen)").arg(n));
    return e;
}

} // namespace

TRegisterBeschreibung VorlagenRegister() {
    TRegisterBeschreibung b;
    b.name = QStringLiteral("vorlagen");
    b.mehrzahl = QStringLiteral("Vorlagen");
    b.art = TVorlagen::Beschreibung();
    b.satzgroesse = sizeof(VorlageSatz);
    b.mitTexten = true;
    b.pruefen = vorlagenPruefen;
    using S = VorlageSatz;
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Text("Name", &S::Name)
                   .Wahr("Vordefiniert", &S::Vordefiniert)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Memotext("Text", &S::Textposition, &S::Textlaenge)
                   .fertig();
    return b;
}
