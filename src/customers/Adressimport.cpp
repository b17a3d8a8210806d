#include "Adressimport.h"

#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QStringDecoder>

namespace Adressimport {

namespace {

template <std::size_t N>
std::optional<QString> setzen(ShortString<N>& feld, const QString& wert, const char* name) {
    if (!Win1252::ersterNichtDarstellbarer(wert).isNull())
        return QStringLiteral("%1 enthält ein Zeichen, das die Adressdatei nicht speichern kann")
            .arg(QString::fromLatin1(name));
    if (!feld.setzen(wert))
        return QStringLiteral("%1 ist länger als %2 Zeichen").arg(QString::fromLatin1(name)).arg(N);
    return std::nullopt;
}

} // namespace

QString Dekodieren(const QByteArray& inhalt) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(inhalt);
    if (utf8.hasError())
        text = Win1252::dekodieren(inhalt);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

std::optional<QString> ZeileLesen(const QString& zeile, AdresseSatz& a, QString& bemerkung) {
    QStringList f = zeile.split(QLatin1Char('$'));
    // The remark runs to the end of the line, "$" and all.
    if (f.size() > 22)
        f = f.mid(0, 21) << QStringList(f.mid(21)).join(QLatin1Char('$'));
    while (f.size() < 22)
        f << QString();
    if (f[0].trimmed().isEmpty())
        return QStringLiteral("kein Suchbegriff");
#define TAVRION_FELD(name) [](AdresseSatz& s, const QString& w) { return setzen(s.name, w, #name); }
    std::optional<QString> (*const felder[])(AdresseSatz&, const QString&) = {
        TAVRION_FELD(Suchbegriff),
        TAVRION_FELD(Anrede),
        TAVRION_FELD(Titel),
        TAVRION_FELD(Nachname),
        TAVRION_FELD(Vorname),
        TAVRION_FELD(Zusatz),
        TAVRION_FELD(Kontaktperson),
        TAVRION_FELD(Briefanrede),
        TAVRION_FELD(Strasse),
        TAVRION_FELD(Land),
        TAVRION_FELD(Plz),
        TAVRION_FELD(Ort),
        TAVRION_FELD(Postfach),
        TAVRION_FELD(PfPlz),
        TAVRION_FELD(TelefonD),
        TAVRION_FELD(TelefonP),
        TAVRION_FELD(Mobil),
        TAVRION_FELD(EmailD),
        TAVRION_FELD(ErhaeltNewsletter),
        TAVRION_FELD(Fax),
    };
#undef TAVRION_FELD
    AdresseSatz s = a;
    for (int i = 0; i < 20; ++i) {
        if (auto fehler = felder[i](s, f[i]))
            return fehler;
    }
    s.Geburtsdatum = 0;
    if (!f[20].trimmed().isEmpty()) {
        const QDate d = Datum::DatumAusText(f[20].trimmed());
        if (!d.isValid())
            return QStringLiteral("\"%1\" ist kein Datum").arg(f[20]);
        s.Geburtsdatum = Datum::ausDatum(d);
    }
    if (!Win1252::ersterNichtDarstellbarer(f[21]).isNull())
        return QStringLiteral("die Bemerkung enthält ein Zeichen, das die Adressdatei nicht "
                              "speichern kann");
    a = s;
    bemerkung = f[21];
    return std::nullopt;
}

namespace {

// Every line of the file with its number, without its line end; the line break at the
// end of the file is no line of its own.
template <class Tun> void zeilenweise(const QByteArray& inhalt, Tun tun) {
    const QStringList zeilen = Dekodieren(inhalt).split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < zeilen.size(); ++n) {
        QString zeile = zeilen[n];
        if (zeile.endsWith(QLatin1Char('\r')))
            zeile.chop(1);
        if (n == zeilen.size() - 1 && zeile.isEmpty())
            break;
        tun(static_cast<int>(n + 1), zeile);
    }
}

} // namespace

TErgebnis Vorschau(const QByteArray& inhalt) {
    TErgebnis e;
    zeilenweise(inhalt, [&e](int n, const QString& zeile) {
        AdresseSatz a{};
        QString bemerkung;
        if (ZeileLesen(zeile, a, bemerkung))
            e.uebersprungen << n;
        else
            ++e.importiert;
    });
    return e;
}

TErgebnis Importieren(TAdressen& adressen, const QByteArray& inhalt, int bearbeiter) {
    TErgebnis e;
    zeilenweise(inhalt, [&](int n, const QString& zeile) {
        AdresseSatz a{};
        QString bemerkung;
        if (ZeileLesen(zeile, a, bemerkung)) {
            e.uebersprungen << n;
            return;
        }
        TAdresse& neu = adressen.Neu();
        const std::int32_t nummer = neu.Nummer;
        const std::uint8_t gesperrt = neu.Gesperrt;
        AdresseSatz& s = neu.satz();
        a.Nummer = nummer;
        a.Gesperrt = gesperrt;
        a.Textposition = -1;
        a.Textlaenge = 0;
        a.Behinderung = 255;
        a.Zeitstempel = Datum::ausZeitpunkt(adressen.umgebung().jetzt());
        a.Bearbeiter = static_cast<std::uint8_t>(bearbeiter);
        a.Merkmale = 0;
        s = a;
        const int i = adressen.LetzterIndex();
        if (!bemerkung.isEmpty())
            adressen.TextSetzen(i, bemerkung);
        const TStatus st = adressen.Speichern(i);
        if (!st)
            throw StoreFehler(st.art(), st.text());
        ++e.importiert;
    });
    return e;
}

QString Meldung(const TErgebnis& e) {
    QString s = QStringLiteral("%1 Adressen importiert, %2 Zeilen übersprungen")
                    .arg(e.importiert)
                    .arg(e.uebersprungen.size());
    if (!e.uebersprungen.isEmpty()) {
        QStringList n;
        for (int z : e.uebersprungen)
            n << QString::number(z);
        s += QStringLiteral(" (Zeilen %1)").arg(n.join(QStringLiteral(", ")));
    }
    return s + QLatin1Char('.');
}

} // namespace Adressimport
