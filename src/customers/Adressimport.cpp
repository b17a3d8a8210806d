/*
 * Imports addresses from a text file with one address per line and "$" between the fields.
 * Zeilenleser cuts the file into decoded lines, zeilenweise cleans and numbers them, and
 * ZeileLesen turns one into a record. Vorschau only runs pruefen; Importieren runs it first and
 * then reads the file a second time to write. Both compare against a count of the addresses loaded
 * from the register, keyed by a hash of their contents, so that lines already there are counted
 * instead of written. Meldung words the TErgebnis for the user.
 */
#include "Adressimport.h"

#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QIODevice>
#include <QStringDecoder>

#include <memory>

namespace Adressimport {

namespace {

// Returns the message for a value that does not fit, or nothing on success. The character test
// comes first, so a failure of feld.setzen below can be put down to the length.
template <std::size_t N>
std::optional<QString> setzen(ShortString<N>& feld, const QString& wert, const char* name) {
    if (!Win1252::ersterNichtDarstellbarer(wert).isNull())
        return QStringLiteral("%1 enthält ein Zeichen, das die Adressdatei nicht speichern kann")
            .arg(QString::fromLatin1(name));
    if (!feld.setzen(wert))
        return QStringLiteral("%1 ist länger als %2 Zeichen").arg(QString::fromLatin1(name)).arg(N);
    return std::nullopt;
}

// The fields of a line in their order, with how each is set and read back.
struct TFeld {
    std::optional<QString> (*setzen)(AdresseSatz&, const QString&);
    QString (*lesen)(const AdresseSatz&);
};
#define TAVRION_FELD(name)                                                                         \
    TFeld {                                                                                        \
        [](AdresseSatz& s, const QString& w) { return setzen(s.name, w, #name); },                 \
            [](const AdresseSatz& s) { return s.name.text(); }                                     \
    }
// The order is that of the columns in the file, so moving an entry changes how files are read.
// EmailP is no column, and addresses that differ only there count as the same.
const TFeld Felder[] = {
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
// 20 columns; index 20 of a split line is then the date of birth and index 21 the remark.
constexpr int Feldzahl = static_cast<int>(std::size(Felder));

// What makes two addresses the same for the import: every field a line can fill.
QByteArray schluessel(const AdresseSatz& s, const QString& bemerkung) {
    // The separator keeps "ab", "c" apart from "a", "bc". A line can't contain it, as zeilenweise
    // drops control characters.
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const TFeld& f : Felder) {
        h.addData(f.lesen(s).toUtf8());
        h.addData(QByteArrayView("\x1f", 1));
    }
    // 17 significant digits tell any two different doubles apart.
    h.addData(QByteArray::number(s.Geburtsdatum, 'g', 17));
    h.addData(QByteArrayView("\x1f", 1));
    h.addData(bemerkung.toUtf8());
    return h.result();
}

bool steuerzeichen(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

// The lines of a file one after the other, decoded each for itself.
class Zeilenleser {
public:
    // peek leaves the bytes in place, so a file without a byte order mark loses nothing. Reading
    // starts wherever the device stands.
    explicit Zeilenleser(QIODevice& d) : d_(d) {
        const QByteArray anfang = d_.peek(3);
        if (anfang.startsWith("\xEF\xBB\xBF")) {
            d_.skip(3);
        } else if (anfang.startsWith("\xFF\xFE") || anfang.startsWith("\xFE\xFF")) {
            utf16_ = std::make_unique<QStringDecoder>(
                anfang.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            d_.skip(2);
        }
    }

    // The next line without its line end; false at the end of the file. `zuLang`: the
    // line was longer than ZeilenGrenze and is not given.
    bool naechste(QString& zeile, bool& zuLang) {
        zuLang = false;
        for (;;) {
            const qsizetype ende =
                utf16_ ? text_.indexOf(QLatin1Char('\n'), pos_) : bytes_.indexOf('\n', pos_);
            const qsizetype vorrat = (utf16_ ? text_.size() : bytes_.size()) - pos_;
            if (ende >= 0 || (dateiende_ && vorrat > 0)) {
                const qsizetype laenge = ende >= 0 ? ende - pos_ : vorrat;
                // What is in the buffer is only the tail of a line whose beginning was dropped.
                if (ueberlang_) {
                    zuLang = true;
                    zeile.clear();
                } else {
                    zeile = utf16_ ? text_.mid(pos_, laenge) : dekodieren(pos_, laenge);
                }
                ueberlang_ = false;
                pos_ += laenge + (ende >= 0 ? 1 : 0);
                if (zeile.endsWith(QLatin1Char('\r')))
                    zeile.chop(1);
                return true;
            }
            if (dateiende_)
                return false;
            // The line goes on: what was consumed goes, and a line beyond the limit is
            // dropped as it comes (only that it was too long is kept).
            if (utf16_)
                text_.remove(0, pos_);
            else
                bytes_.remove(0, pos_);
            pos_ = 0;
            // Tested only when no line end is in the buffer; counted in bytes, or in UTF-16 units
            // for a UTF-16 file. Clearing keeps the memory bounded however long the line is.
            if ((utf16_ ? text_.size() : bytes_.size()) > ZeilenGrenze) {
                ueberlang_ = true;
                text_.clear();
                bytes_.clear();
            }
            const QByteArray neu = d_.read(64 * 1024);
            if (neu.isEmpty()) {
                dateiende_ = true;
                if (utf16_)
                    text_ += (*utf16_)(QByteArray());
                if (ueberlang_) {
                    // The last line, too long, ends with the file.
                    ueberlang_ = false;
                    zuLang = true;
                    zeile.clear();
                    // Otherwise the tail would come back as a line of its own on the next call.
                    text_.clear();
                    bytes_.clear();
                    return true;
                }
            } else if (utf16_) {
                text_ += (*utf16_)(neu);
            } else {
                bytes_ += neu;
            }
        }
    }

private:
    QString dekodieren(qsizetype von, qsizetype laenge) const {
        const QByteArrayView b = QByteArrayView(bytes_).sliced(von, laenge);
        // Decided line by line, so a file may mix both encodings: a lone byte 0xFC is no valid
        // UTF-8 and becomes "ü" through Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString t = utf8(b);
        return utf8.hasError() ? Win1252::dekodieren(b) : t;
    }

    QIODevice& d_;
    // Null for files read as bytes; when set, the lines come from text_ and bytes_ stays unused.
    std::unique_ptr<QStringDecoder> utf16_;
    QByteArray bytes_;
    QString text_;
    qsizetype pos_ = 0;
    bool dateiende_ = false;
    // The current line passed the limit and its beginning is gone.
    bool ueberlang_ = false;
};

struct TZeichenzahl {
    qint64 zeichen = 0, steuer = 0;
};

// Every line of the file with its number, cleaned of control characters; a line too
// long comes as nothing. Counts the characters and the control characters among them.
template <class Tun> TZeichenzahl zeilenweise(QIODevice& datei, Tun tun) {
    TZeichenzahl z;
    Zeilenleser leser(datei);
    QString zeile;
    bool zuLang = false;
    for (int n = 1; leser.naechste(zeile, zuLang); ++n) {
        QString sauber;
        sauber.reserve(zeile.size());
        for (const QChar c : std::as_const(zeile)) {
            ++z.zeichen;
            // A tab becomes a blank and is not counted as a control character, so tabs do not push
            // a file towards the limit in pruefen.
            if (c == QLatin1Char('\t')) {
                sauber += QLatin1Char(' ');
            } else if (steuerzeichen(c)) {
                ++z.steuer;
            } else {
                sauber += c;
            }
        }
        ++z.zeichen; // the line end
        // A line that is too long still uses up its number, so the numbers reported match the
        // file. tun ends the reading by returning false.
        if (!tun(n, zuLang ? std::optional<QString>() : std::optional<QString>(sauber)))
            break;
    }
    return z;
}

void uebersprungen(TErgebnis& e, int zeile) {
    ++e.uebersprungenZahl;
    // The count goes on when the list is full; Meldung gives the difference as further lines.
    if (e.uebersprungen.size() < ListenGrenze)
        e.uebersprungen << zeile;
}

// How often each address is in the register now.
QHash<QByteArray, int> vorhandene(TAdressen& adressen) {
    adressen.Laden();
    QHash<QByteArray, int> h;
    for (int i = 0; i < adressen.Anzahl(); ++i)
        ++h[schluessel(adressen.Eintrag(i).satz(), adressen.Text(i))];
    return h;
}

// Whether the line's address is one of those there already; counts it off if so.
bool schonDa(QHash<QByteArray, int>& da, const AdresseSatz& a, const QString& bemerkung) {
    if (da.isEmpty())
        return false;
    const auto it = da.find(schluessel(a, bemerkung));
    if (it == da.end() || *it == 0)
        return false;
    // With one such address in the register and three equal lines, the first is found here and the
    // other two count as new.
    --*it;
    return true;
}

// The check of the whole file, without writing.
TErgebnis pruefen(QIODevice& datei, QHash<QByteArray, int> da) {
    // da is a copy, so the caller's counts stay whole for the second pass.
    TErgebnis e;
    const TZeichenzahl z = zeilenweise(datei, [&](int n, const std::optional<QString>& zeile) {
        ++e.zeilen;
        AdresseSatz a{};
        QString bemerkung;
        if (!zeile || ZeileLesen(*zeile, a, bemerkung))
            uebersprungen(e, n);
        else if (schonDa(da, a, bemerkung))
            ++e.vorhanden;
        else
            ++e.importiert;
        return true;
    });
    // More than a tenth: 10 of 100 pass, 11 are refused. Written as a product, it needs no
    // division for an empty file.
    if (z.steuer * 10 > z.zeichen) {
        e.fehler = QStringLiteral("Die Datei ist keine Textdatei: %1 von %2 Zeichen sind "
                                  "Steuerzeichen. Es wurde nichts importiert.")
                       .arg(z.steuer)
                       .arg(z.zeichen);
        e.importiert = 0;
    }
    return e;
}

} // namespace

std::optional<QString> ZeileLesen(const QString& zeile, AdresseSatz& a, QString& bemerkung) {
    QStringList f = zeile.split(QLatin1Char('$'));
    // The remark runs to the end of the line, "$" and all.
    if (f.size() > Feldzahl + 2)
        f = f.mid(0, Feldzahl + 1) << QStringList(f.mid(Feldzahl + 1)).join(QLatin1Char('$'));
    // A short line is fine: "Muster" alone is an address with only a search term.
    while (f.size() < Feldzahl + 2)
        f << QString();
    if (f[0].trimmed().isEmpty())
        return QStringLiteral("kein Suchbegriff");
    // Works on a copy, so a faulty line leaves a and bemerkung untouched.
    AdresseSatz s = a;
    for (int i = 0; i < Feldzahl; ++i) {
        if (auto fehler = Felder[i].setzen(s, f[i]))
            return fehler;
    }
    s.Geburtsdatum = 0;
    if (!f[Feldzahl].trimmed().isEmpty()) {
        const QDate d = Datum::DatumAusText(f[Feldzahl].trimmed());
        if (!d.isValid())
            return QStringLiteral("\"%1\" ist kein Datum").arg(f[Feldzahl]);
        s.Geburtsdatum = Datum::ausDatum(d);
    }
    if (!Win1252::ersterNichtDarstellbarer(f[Feldzahl + 1]).isNull())
        return QStringLiteral("die Bemerkung enthält ein Zeichen, das die Adressdatei nicht "
                              "speichern kann");
    a = s;
    bemerkung = f[Feldzahl + 1];
    return std::nullopt;
}

TErgebnis Vorschau(TAdressen& adressen, QIODevice& datei) {
    return pruefen(datei, vorhandene(adressen));
}

TErgebnis Importieren(TAdressen& adressen, QIODevice& datei, int bearbeiter) {
    // The second pass returns to this position, which need not be 0.
    const qint64 anfang = datei.pos();
    QHash<QByteArray, int> da = vorhandene(adressen);
    // The whole file is checked before the first address is written, so a file that is no text
    // leaves the register unchanged.
    TErgebnis e = pruefen(datei, da);
    if (!e.ok())
        return e;
    if (!datei.seek(anfang)) {
        e.fehler = QStringLiteral("Die Datei lässt sich nicht ein zweites Mal lesen.");
        e.importiert = 0;
        return e;
    }
    e = TErgebnis{};
    // A store of its own that is never loaded: the window's list stays as it is (its
    // next load finds the new addresses), and no list grows with the file. The
    // environment belongs to `adressen`, which outlives this store.
    TAdressen schreiber(std::shared_ptr<const TStoreUmgebung>(
                            std::shared_ptr<const TStoreUmgebung>(), &adressen.umgebung()),
                        [] { return true; });
    // Default values once for all lines; ZeileLesen overwrites the columns and the date of birth,
    // and the rest, EmailP for one, keeps them.
    TAdresse vorlage;
    schreiber.Vorbelegen(vorlage);
    const double jetzt = Datum::ausZeitpunkt(adressen.umgebung().jetzt());
    zeilenweise(datei, [&](int n, const std::optional<QString>& zeile) {
        ++e.zeilen;
        AdresseSatz a = vorlage.satz();
        QString bemerkung;
        if (!zeile || ZeileLesen(*zeile, a, bemerkung)) {
            uebersprungen(e, n);
            return true;
        }
        if (schonDa(da, a, bemerkung)) {
            ++e.vorhanden;
            return true;
        }
        try {
            schreiber.NeuMitTexten(
                [&](TAdresse& neu) {
                    // The whole record first, since it also overwrites the three values set after
                    // it.
                    neu.satz() = a;
                    neu.Zeitstempel = jetzt;
                    neu.Bearbeiter = static_cast<std::uint8_t>(bearbeiter);
                    neu.Merkmale = 0;
                },
                {bemerkung}, true);
        } catch (const StoreFehler& f) {
            // Addresses written before this line stay. n starts at 1, so an abbruchZeile of 0
            // means no break.
            e.abbruchZeile = n;
            e.fehler = f.text();
            return false;
        }
        schreiber.LetztenEntfernen();
        ++e.importiert;
        return true;
    });
    return e;
}

TErgebnis Importieren(TAdressen& adressen, const QByteArray& inhalt, int bearbeiter) {
    QBuffer puffer;
    puffer.setData(inhalt);
    puffer.open(QIODevice::ReadOnly);
    return Importieren(adressen, puffer, bearbeiter);
}

QString Meldung(const TErgebnis& e) {
    if (!e.ok() && e.abbruchZeile == 0)
        return e.fehler;
    QString s = QStringLiteral("%1 Adressen importiert, %2 Zeilen übersprungen")
                    .arg(e.importiert)
                    .arg(e.uebersprungenZahl);
    if (!e.uebersprungen.isEmpty()) {
        QStringList n;
        for (int z : e.uebersprungen)
            n << QString::number(z);
        // With 120 lines skipped and 100 of them listed, this adds "und 20 weitere".
        const int weitere = e.uebersprungenZahl - static_cast<int>(e.uebersprungen.size());
        s += QStringLiteral(" (Zeilen %1%2)")
                 .arg(n.join(QStringLiteral(", ")),
                      weitere > 0 ? QStringLiteral(" und %1 weitere").arg(weitere) : QString());
    }
    s += QLatin1Char('.');
    if (e.vorhanden > 0)
        s += QStringLiteral(" %1 Zeilen gab es schon als Adressen; sie wurden nicht noch einmal "
                            "angelegt.")
                 .arg(e.vorhanden);
    // s already holds the finished sentence and is set in at the end. The error text and s go
    // through one arg call, so a "%1" inside the error text is not taken for a placeholder.
    if (e.abbruchZeile > 0)
        s = QStringLiteral("Der Import brach in Zeile %1 ab: %2\r\nBis dahin: %3\r\nEin neuer "
                           "Import derselben Datei legt die schon importierten Adressen nicht "
                           "noch einmal an.")
                .arg(e.abbruchZeile)
                .arg(e.fehler, s);
    return s;
}

} // namespace Adressimport
