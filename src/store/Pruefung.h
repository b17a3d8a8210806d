#pragma once

#include "Datei.h"
#include "Register.h"

#include <QString>
#include <QStringList>
#include <cstring>

// A read-only check of one register's files, for administrators: the record file a
// whole number of records, every Nummer equal to its position, every memo reference
// inside the memo file. Creates nothing and changes nothing.
struct TPruefergebnis {
    QString name;
    bool ok = true;
    QString zusammenfassung; // one line
};

// The finding for a record file of `groesse` bytes that is not whole records.
inline QString KeineGanzenSaetze(qsizetype groesse, qsizetype satzgroesse) {
    return QStringLiteral(
               "%1 Bytes sind keine ganze Zahl von Sätzen zu %2 Bytes (%3 Bytes zu viel)")
        .arg(groesse)
        .arg(satzgroesse)
        .arg(groesse % satzgroesse);
}

// Sets the verdict: `gut` when nothing was found, else every finding in one line.
inline void Befund(TPruefergebnis& e, const QStringList& fehler, const QString& gut) {
    e.ok = fehler.isEmpty();
    e.zusammenfassung = e.ok ? gut : QStringLiteral("FEHLER: ") + fehler.join(QStringLiteral("; "));
}

template <class Item>
TPruefergebnis RegisterPruefen(const TStoreUmgebung& u, const TRegisterArt& art) {
    using Satz = typename Item::Satz;
    constexpr qsizetype groesse = sizeof(Satz);
    constexpr bool mitTexten = Item::Texte.size() > 0;
    TPruefergebnis e;
    e.name = art.dateiBasisname;
    const QString dat =
        Dateisystem::finden(u.datenverzeichnis, art.dateiBasisname + QStringLiteral(".dat"));
    const QString txm =
        Dateisystem::finden(u.datenverzeichnis, art.dateiBasisname + QStringLiteral(".txm"));
    const bool datDa = Dateisystem::existiert(dat);
    const bool txmDa = Dateisystem::existiert(txm);
    if (!datDa) {
        e.zusammenfassung = QStringLiteral("nicht vorhanden (wird beim ersten Öffnen angelegt)");
        return e;
    }
    if (mitTexten && !txmDa) {
        e.ok = false;
        e.zusammenfassung =
            QStringLiteral("FEHLER: die Textdatei %1.txm fehlt").arg(art.dateiBasisname);
        return e;
    }
    TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, u.wartezeit);
    d.sperren(TSperrbereich::Alle(), false, u.wartezeit);
    const QByteArray alle = d.lesen(0, d.groesse());
    std::int64_t textGroesse = 0;
    if constexpr (mitTexten) {
        TDatei t = TDatei::oeffnen(txm, TDatei::Modus::Lesen, u.wartezeit);
        textGroesse = t.groesse();
    }

    QStringList fehler;
    if (alle.size() % groesse != 0)
        fehler << KeineGanzenSaetze(alle.size(), groesse);
    const qsizetype n = alle.size() / groesse;
    int falscheNummer = 0, falscherVerweis = 0;
    QString ersteNummer, ersterVerweis;
    for (qsizetype i = 0; i < n; ++i) {
        Satz s;
        std::memcpy(&s, alle.constData() + i * groesse, sizeof s);
        if (s.Nummer != i + 1 && falscheNummer++ == 0)
            ersteNummer = QStringLiteral("Satz %1 hat die Nummer %2").arg(i + 1).arg(s.Nummer);
        for (const auto& f : Item::Texte) {
            const std::int64_t pos = s.*(f.position);
            const std::int64_t len = s.*(f.laenge);
            const bool gut =
                (pos == -1 && len >= 0) || (pos >= 0 && len >= 0 && pos + len <= textGroesse);
            if (!gut && falscherVerweis++ == 0)
                ersterVerweis = QStringLiteral("Satz %1 verweist auf Position %2, Länge %3")
                                    .arg(i + 1)
                                    .arg(pos)
                                    .arg(len);
        }
    }
    if (falscheNummer > 0)
        fehler << QStringLiteral("%1 Sätze mit falscher Nummer (%2)")
                      .arg(falscheNummer)
                      .arg(ersteNummer);
    if (falscherVerweis > 0)
        fehler << QStringLiteral("%1 Textverweise außerhalb der Textdatei (%2)")
                      .arg(falscherVerweis)
                      .arg(ersterVerweis);

    Befund(e, fehler,
           mitTexten
               ? QStringLiteral("in Ordnung (%1 Sätze, %2 Bytes Text)").arg(n).arg(textGroesse)
               : QStringLiteral("in Ordnung (%1 Sätze)").arg(n));
    return e;
}

// An old-format record file (`altBasis`.dat, records of `satzgroesse` bytes) that the
// next start converts, unless the current file `neuDatei` is there already, which the
// conversion would overwrite; then the old file is only a leftover. `was` names the
// records ("Anwender", "Adressen"), `art` the file ("alte Anwenderdatei").
inline TPruefergebnis AltdateiPruefen(const TStoreUmgebung& u, const QString& altBasis,
                                      qsizetype satzgroesse, const QString& neuDatei,
                                      const QString& art, const QString& was) {
    TPruefergebnis e;
    e.name = altBasis;
    TDatei d = TDatei::oeffnen(Dateisystem::finden(u.datenverzeichnis, altBasis + ".dat"),
                               TDatei::Modus::Lesen, u.wartezeit);
    const std::int64_t g = d.groesse();
    QStringList befund;
    if (g % satzgroesse != 0) {
        befund << QStringLiteral("FEHLER: %1 Bytes sind keine ganze Zahl von Sätzen zu %2 Bytes")
                      .arg(g)
                      .arg(satzgroesse);
    }
    if (Dateisystem::existiert(Dateisystem::finden(u.datenverzeichnis, neuDatei))) {
        befund << QStringLiteral("WARNUNG: liegt neben %1 und wird nicht übernommen; bitte "
                                 "prüfen und entfernen")
                      .arg(neuDatei);
    }
    if (befund.isEmpty()) {
        e.zusammenfassung = QStringLiteral("%1, wird beim nächsten Start übernommen (%2 %3)")
                                .arg(art)
                                .arg(g / satzgroesse)
                                .arg(was);
    } else {
        e.ok = false;
        e.zusammenfassung = befund.join(QStringLiteral("; "));
    }
    return e;
}
