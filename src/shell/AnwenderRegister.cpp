/*
 * Describes the current and the previous user file to the generic register code: name, record
 * size, a checking function and, for the current format, the fields to put out. The current file's
 * check reads the bytes from disk itself and builds no TAnwender, whose constructor would migrate
 * or create files. It gathers its findings as German sentences in one list, which Befund receives
 * at the end together with the text for a file in order.
 */
#include "AnwenderRegister.h"

#include "Anwender.h"
#include "Module.h"
#include "Passwort.h"

namespace {

const QString NichtVorhanden = QStringLiteral("nicht vorhanden (wird beim ersten Öffnen angelegt)");

QString datei(const TStoreUmgebung& u, const QString& name) {
    return Dateisystem::finden(u.datenverzeichnis, name);
}

TPruefergebnis anwenderPruefen(const TStoreUmgebung& u) {
    TPruefergebnis e;
    e.name = QStringLiteral("anwender_020");
    const QString dat = datei(u, TAnwender::Dateiname());
    // A missing file is no finding: the result carries only the note that it will be created, and
    // nothing is opened.
    if (!Dateisystem::existiert(dat)) {
        e.zusammenfassung = NichtVorhanden;
        return e;
    }
    TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, u.wartezeit);
    // The lock comes before the size is asked, so that size and contents belong to the same state
    // of the file.
    d.sperren(TSperrbereich::Alle(), false, u.wartezeit);
    const QByteArray alle = d.lesen(0, d.groesse());
    constexpr qsizetype groesse = sizeof(AnwenderSatz);
    QStringList fehler;
    if (alle.size() % groesse != 0)
        fehler << KeineGanzenSaetze(alle.size(), groesse);
    // Integer division leaves a torn tail out: 4228 bytes give 3 records of 1376 bytes, and the
    // 100 bytes left over are reported above but not read as a record.
    const qsizetype n = alle.size() / groesse;
    if (n > TAnwender::Groesste)
        fehler << QStringLiteral("%1 Anwender, höchstens %2 sind möglich")
                      .arg(n)
                      .arg(TAnwender::Groesste);
    QStringList kuerzel;
    for (qsizetype i = 0; i < n; ++i) {
        AnwenderSatz s;
        // Copied out rather than cast, since the byte buffer need not be aligned for the integers
        // and doubles in the record.
        std::memcpy(&s, alle.constData() + i * groesse, sizeof s);
        // Record 1 must hold number 1, record 2 number 2. The number is a single byte, so from
        // record 256 on this check fails for every record.
        if (s.Nummer != i + 1)
            fehler << QStringLiteral("Satz %1 hat die Nummer %2").arg(i + 1).arg(s.Nummer);
        // Generic because the texts differ in capacity (30, 50 or 250). With capacity 30 a length
        // byte of 30 passes and 31 is reported.
        const auto laengePruefen = [&](const char* feld, const auto& kurz) {
            if (kurz.laenge > kurz.Kapazitaet)
                fehler << QStringLiteral(
                              "Satz %1: %2 hat das Längenbyte %3, höchstens %4 sind möglich")
                              .arg(i + 1)
                              .arg(QLatin1String(feld))
                              .arg(kurz.laenge)
                              .arg(kurz.Kapazitaet);
        };
        laengePruefen("Name", s.Name);
        laengePruefen("Spitzname", s.Spitzname);
        laengePruefen("Passwort", s.Passwort);
        laengePruefen("Drucker", s.Drucker);
        laengePruefen("Port", s.Port);
        for (const auto& l : s.LetzteDateien)
            laengePruefen("LetzteDateien", l);
        // Compared in upper case, so "ab" and "AB" clash. Blank names stop at the first branch and
        // never count as duplicates; a name held by three records is reported twice.
        const QString k = s.Kuerzel.text().toUpper();
        if (s.Kuerzel.laenge > 3 || k.trimmed().isEmpty())
            fehler << QStringLiteral("Satz %1 hat kein gültiges Kürzel").arg(i + 1);
        else if (kuerzel.contains(k))
            fehler << QStringLiteral("das Kürzel %1 gibt es mehrmals").arg(k);
        kuerzel << k;
    }
    Befund(e, fehler, QStringLiteral("in Ordnung (%1 Anwender)").arg(n));
    return e;
}

TPruefergebnis altAnwenderPruefen(const TStoreUmgebung& u) {
    return AltdateiPruefen(u, QStringLiteral("Anwender_019"), sizeof(AnwenderSatz019),
                           TAnwender::Dateiname(), QStringLiteral("alte Anwenderdatei"),
                           QStringLiteral("Anwender"));
}

} // namespace

TRegisterBeschreibung AnwenderRegister() {
    TRegisterBeschreibung b;
    b.name = QStringLiteral("anwender");
    b.mehrzahl = QStringLiteral("Anwender");
    b.art = TAnwender::Beschreibung();
    b.satzgroesse = sizeof(AnwenderSatz);
    b.pruefen = anwenderPruefen;
    using S = AnwenderSatz;
    // The password enters only as two yes/no values computed from the record. The module list is
    // given KeinModul as its end mark; the last records get none, because -1 in one slot says
    // nothing about the slots after it.
    b.felder =
        TFelder<S>()
            .Zahl("Nummer", &S::Nummer)
            .Wahr("Aktiv", &S::Aktiv)
            .Text("Kuerzel", &S::Kuerzel)
            .Text("Name", &S::Name)
            .Text("Spitzname", &S::Spitzname)
            .Wahr("Admin", &S::Admin)
            .Eigen("PasswortGesetzt", [](const S& s) { return Json::wahr(s.Passwort.laenge > 0); })
            .Eigen("PasswortAltesFormat",
                   [](const S& s) { return Json::wahr(Passwort::IstKlartext(s.Passwort)); })
            .Liste("Module", &S::Module, KeinModul)
            .Zahl("LetztesModul", &S::LetztesModul)
            .Wahr("Tonsignale", &S::Tonsignale)
            .Text("Drucker", &S::Drucker)
            .Text("Port", &S::Port)
            .Wahr("Terminkonflikte", &S::TerminkonfliktWarnen)
            .Zahl("Erinnerungszeit", &S::Erinnerungszeit)
            .Wahr("FreigabeNoetig", &S::FreigabeNoetig)
            .Wahr("Benachrichtigung", &S::Benachrichtigung)
            .Liste("LetzteNummern", &S::LetzteNummern)
            .fertig();
    return b;
}

// No fields are set here, as the old record is declared only as a block of bytes.
TRegisterBeschreibung AltAnwenderRegister() {
    TRegisterBeschreibung b;
    b.name = QStringLiteral("anwender_019");
    b.mehrzahl = QStringLiteral("Anwender");
    b.art = {QStringLiteral("Anwender_019"), -1, TAnwender::Fehlertext(), QString(), false};
    b.satzgroesse = sizeof(AnwenderSatz019);
    b.altformat = true;
    b.pruefen = altAnwenderPruefen;
    return b;
}
