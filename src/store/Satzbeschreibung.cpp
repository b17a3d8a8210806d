/*
 * Turns raw record bytes into lines of JSON and checks the dates inside them, driven by a
 * register's description instead of its store class. RegisterAusgeben reads the record file under
 * a shared lock, adds the memo bytes where the register has texts, and lets each field's `wert`
 * function format its part. BeschreibungPruefen starts from the register's own check and adds its
 * findings on dates to that result. The Json helpers return finished JSON values, quotes included,
 * so callers only join them.
 */
#include "Satzbeschreibung.h"

#include "Datum.h"

#include <QDateTime>
#include <cmath>

namespace Json {

QString text(const QString& s) {
    QString r = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"':
            r += QStringLiteral("\\\"");
            break;
        case '\\':
            r += QStringLiteral("\\\\");
            break;
        case '\n':
            r += QStringLiteral("\\n");
            break;
        case '\r':
            r += QStringLiteral("\\r");
            break;
        case '\t':
            r += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
                r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    return r + QLatin1Char('"');
}

QString wahr(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString zeitpunkt(double tage) {
    const QDateTime t = Datum::zuZeitpunkt(tage);
    if (!t.isValid())
        return QStringLiteral("null");
    QString s = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (t.time().msec() != 0)
        s += t.toString(QStringLiteral(".zzz"));
    return text(s);
}

} // namespace Json

QString RegisterAusgeben(const TStoreUmgebung& u, const TRegisterBeschreibung& b,
                         QTextStream& aus) {
    const QString basis = b.art.dateiBasisname;
    const QString dat = Dateisystem::finden(u.datenverzeichnis, basis + QStringLiteral(".dat"));
    const QString txm = Dateisystem::finden(u.datenverzeichnis, basis + QStringLiteral(".txm"));
    if (!Dateisystem::existiert(dat))
        return QStringLiteral("Im Datenverzeichnis gibt es keine %1 (%2.dat fehlt).")
            .arg(b.mehrzahl, basis);
    TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, u.wartezeit);
    d.sperren(TSperrbereich::Alle(), false, u.wartezeit);
    const QByteArray alle = d.lesen(0, d.groesse());
    QByteArray texte;
    // The memo file is read after the records, since BytesAnhaengen hands out a position only once
    // its bytes are written. If the file is absent, `texte` stays empty and Memotext fields print
    // as empty strings.
    if (b.mitTexten && Dateisystem::existiert(txm)) {
        TDatei t = TDatei::oeffnen(txm, TDatei::Modus::Lesen, u.wartezeit);
        texte = t.lesen(0, t.groesse());
    }
    // Integer division drops a partial record at the end: 250 bytes at 100 per record print two
    // lines, and the remaining 50 bytes are reported after the loop.
    const qsizetype n = alle.size() / b.satzgroesse;
    for (qsizetype i = 0; i < n; ++i) {
        const char* satz = alle.constData() + i * b.satzgroesse;
        QStringList teile;
        for (const TSatzfeld& f : b.felder)
            teile << Json::text(f.name) + QLatin1Char(':') + f.wert(satz, texte);
        aus << '{' << teile.join(QLatin1Char(',')) << "}\n";
    }
    aus.flush();
    if (const qsizetype rest = alle.size() % b.satzgroesse; rest != 0)
        return QStringLiteral("Die Datei %1.dat endet mit einem unvollständigen Satz (%2 Bytes).")
            .arg(basis)
            .arg(rest);
    return {};
}

TPruefergebnis BeschreibungPruefen(const TStoreUmgebung& u, const TRegisterBeschreibung& b) {
    TPruefergebnis e = b.pruefen(u);
    std::vector<const TSatzfeld*> daten;
    // Keeps only fields whose eight bytes lie wholly inside the record, so the memcpy below stays
    // in bounds. With satzgroesse 100 the last accepted offset is 92; the -1 of other fields drops
    // out.
    for (const TSatzfeld& f : b.felder)
        if (f.datum >= 0 && f.datum + qsizetype{sizeof(double)} <= b.satzgroesse)
            daten.push_back(&f);
    const QString dat =
        Dateisystem::finden(u.datenverzeichnis, b.art.dateiBasisname + QStringLiteral(".dat"));
    if (daten.empty() || b.satzgroesse <= 0 || !Dateisystem::existiert(dat))
        return e;
    TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, u.wartezeit);
    d.sperren(TSperrbereich::Alle(), false, u.wartezeit);
    const QByteArray alle = d.lesen(0, d.groesse());
    int ungueltig = 0;
    QString erster;
    for (qsizetype i = 0; i < alle.size() / b.satzgroesse; ++i) {
        for (const TSatzfeld* f : daten) {
            double wert = 0;
            // Copied rather than cast, because the double may lie at an unaligned address in the
            // buffer.
            std::memcpy(&wert, alle.constData() + i * b.satzgroesse + f->datum, sizeof wert);
            if (std::isfinite(wert))
                continue;
            if (ungueltig++ == 0)
                erster = QStringLiteral("Satz %1, Feld %2").arg(i + 1).arg(f->name);
            // One bad date is enough: the count is of records, not of fields.
            break;
        }
    }
    if (ungueltig == 0)
        return e;
    const QString befund =
        QStringLiteral("%1 Sätze mit ungültigem Datum (%2)").arg(ungueltig).arg(erster);
    // A passing summary is replaced, but a failing one is kept and extended, so the earlier
    // finding is not lost.
    e.zusammenfassung = e.ok ? QStringLiteral("FEHLER: ") + befund
                             : e.zusammenfassung + QStringLiteral("; ") + befund;
    e.ok = false;
    return e;
}
