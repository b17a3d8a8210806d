/*
 * Checks the sound catalogue from its text description to the samples in the built resource file.
 * The catalogue tests share one loaded pair of description and file: names from the description
 * are looked up in the file, and the bytes found there go through the wave reader before format
 * and samples are judged. The remaining tests do without that pair and feed the parser, the file
 * opener and the wave reader small inputs of their own, mostly broken ones, to pin down the
 * messages and limits.
 */
#include "access/Klangdatei.h"
#include "access/Klangliste.h"
#include "access/Wave.h"
#include "hilfe/TestHilfe.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Holds what is promised next to what was built, so that a test can compare the two.
struct Katalog {
    TKlangliste liste;
    std::unique_ptr<TKlangdatei> datei;
};

// The description and the file the build made from it, read once for all tests.
const Katalog& katalog() {
    // The static is filled on the first call and kept until the program ends, so references into
    // it stay valid in the tests. If the lambda throws, it counts as not initialised and the next
    // call tries again.
    static const Katalog k = [] {
        Katalog neu;
        QString fehler;
        auto liste = KlanglisteLesen(QStringLiteral(TAVRION_KLANGLISTE), &fehler);
        // ASSERT cannot be used in a function that returns a value; gtest reports the exception as
        // a failure of the calling test, with the reader's message.
        if (!liste)
            throw std::runtime_error(fehler.toStdString());
        neu.liste = std::move(*liste);
        neu.datei = TKlangdatei::Oeffnen(QStringLiteral(TAVRION_KLANGDATEI), &fehler);
        if (!neu.datei)
            throw std::runtime_error(fehler.toStdString());
        return neu;
    }();
    return k;
}

// Counts in 16-bit mono samples: sample 3 starts 6 bytes after the start of the data. The index is
// not checked, so callers keep it below datenLaenge / 2.
qint16 abtastwert(QByteArrayView bild, const TWaveInfo& info, qsizetype i) {
    return qFromLittleEndian<qint16>(bild.data() + info.datenAnfang + 2 * i);
}

} // namespace

TEST(Klangkatalog, JederNameDerBeschreibungIstEinSauberesWave) {
    const Katalog& k = katalog();
    // Without this bound an empty description would pass, as the loop below would have nothing to
    // check.
    ASSERT_GT(k.liste.klaenge.size(), 100u);
    EXPECT_EQ(k.datei->Version(), k.liste.version);
    // Equal counts, together with the lookup of each described name below, leave no room for an
    // undescribed sound in the file.
    EXPECT_EQ(k.datei->Namen().size(), qsizetype(k.liste.klaenge.size()))
        << "die Datei hat Klänge, die nicht beschrieben sind";
    for (const TKlangAngabe& a : k.liste.klaenge) {
        SCOPED_TRACE(a.name.toStdString());
        const QByteArrayView bild = k.datei->Klang(a.name);
        const auto info = WaveLesen(bild);
        // Ends the whole test, because info is dereferenced from here on.
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->formatTag, 1);
        EXPECT_EQ(info->kanaele, 1);
        EXPECT_EQ(info->bitsProAbtastwert, 16);
        EXPECT_EQ(info->abtastrate, 44100);
        EXPECT_GE(info->dauerMs(), 80);
        EXPECT_LE(info->dauerMs(), 3500) << "Klänge sind kurz";
        // Faded in and out: no jump at either end that would click.
        const qsizetype n = info->datenLaenge / 2;
        // First and last sample may be at most 200 away from zero, well under one percent of full
        // scale.
        EXPECT_LE(std::abs(abtastwert(bild, *info, 0)), 200);
        EXPECT_LE(std::abs(abtastwert(bild, *info, n - 1)), 200);
        // The peak is kept as int because the magnitude of -32768 does not fit into 16 bits. A
        // sample at full scale already counts as clipped.
        int spitze = 0;
        for (qsizetype i = 0; i < n; ++i)
            spitze = std::max(spitze, std::abs(int(abtastwert(bild, *info, i))));
        EXPECT_GT(spitze, 3000) << "zu leise";
        EXPECT_LT(spitze, 32767) << "übersteuert";
    }
}

// Callers build these names from a stem and a number; every number they can draw must be
// there, in whatever case they write the stem.
TEST(Klangkatalog, NamenfamilienUndSchreibweisen) {
    const TKlangdatei& d = *katalog().datei;
    struct Familie {
        const char* stamm;
        int von, bis, schritt;
    };
    // Bounds are inclusive: the last family runs 5, 10 and so on to 55, which makes 11 names.
    const Familie familien[] = {{"s_Loesch%1", 1, 5, 1},  {"s_muell%1", 1, 2, 1},
                                {"s_SCTaste%1", 1, 5, 1}, {"s_de_st%1", 0, 23, 1},
                                {"s_de_vst%1", 0, 23, 1}, {"s_de_m%1", 5, 55, 5}};
    for (const Familie& f : familien) {
        for (int n = f.von; n <= f.bis; n += f.schritt) {
            // Stems with "s_de_" take two digits, the others the bare number: 5 gives "s_de_m05"
            // but "s_Loesch5".
            const bool zweistellig = QByteArray(f.stamm).startsWith("s_de_");
            const QString name = QString::fromLatin1(f.stamm).arg(
                zweistellig ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))
                            : QString::number(n));
            EXPECT_FALSE(d.Klang(name).isEmpty()) << name.toStdString();
        }
    }
    // Fixed names in mixed, lower and upper case; the lookup has to find them all.
    for (const char* name :
         {"s_de_es", "S_Wecker", "s_wecker", "S_WECKER", "s_Ausblenden", "s_ausblenden",
          "S_TerminKonflikt", "s_terminkonflikt", "s_StBeendet", "S_FEHLER"})
        EXPECT_FALSE(d.Klang(QString::fromLatin1(name)).isEmpty()) << name;
    // An unknown name gives an empty view, not an error. A file ending is not stripped either:
    // "S_FEHLER" is found above, "s_fehler.wav" is not.
    EXPECT_TRUE(d.Klang(QStringLiteral("s_gibtsnicht")).isEmpty());
    EXPECT_TRUE(d.Klang(QStringLiteral("s_fehler.wav")).isEmpty());
}

TEST(Klangliste, FehlerNennenDieZeile) {
    struct Fall {
        const char* text;
        const char* fehler;
    };
    // Each text holds one mistake. Names that differ just in case count as the same, so "S_A"
    // collides with "s_a". A missing version is reported without a line number, as it belongs to
    // no line.
    const Fall faelle[] = {
        {"s_a | summer | x\n", "die Zeile \"version N\" fehlt"},
        {"version 1\nversion 2\n", "Zeile 2: die Version"},
        {"version 0\n", "Zeile 1: die Version"},
        {"version 1\ns_a | summer\n", "Zeile 2: erwartet"},
        {"version 1\ns_a | summer | x\nS_A | taste 1 | y\n", "Zeile 3: \"S_A\" steht zweimal da"},
        {"version 1\ns a | summer | x\n", "Zeile 2: ungültiger Name"},
        {"version 1\ns_a | summer |  \n", "Zeile 2: \"s_a\" sagt nicht, wie es klingt"},
        {"version 1\ns_a | sprich | x\n", "Zeile 2: \"s_a\": nichts zu sprechen"},
        {"version 1\ns_a | summer; reverb 20 | x\n", "Zeile 2: nach ';' folgt \"sox\""},
    };
    for (const Fall& f : faelle) {
        QString fehler;
        EXPECT_FALSE(KlanglisteAusText(QString::fromUtf8(f.text), &fehler).has_value()) << f.text;
        // Only the start of the message is compared, so its wording may go on after the expected
        // part.
        EXPECT_TRUE(fehler.startsWith(QString::fromUtf8(f.fehler)))
            << f.text << " -> " << fehler.toStdString();
    }
}

TEST(Klangliste, ZerlegtHerstellung) {
    QString fehler;
    const auto l =
        KlanglisteAusText(QStringLiteral("# Kommentar\n\nversion 3\r\n"
                                         "s_de_st14 | sprich vierzehn Uhr, | Stunde\n"
                                         "s_x | glockenspiel 784  988; sox reverb 25 | hell\n"),
                          &fehler);
    ASSERT_TRUE(l.has_value()) << fehler.toStdString();
    EXPECT_EQ(l->version, 3);
    ASSERT_EQ(l->klaenge.size(), 2u);
    EXPECT_EQ(l->klaenge[0].rezept, QStringLiteral("sprich"));
    // The comma belongs to the spoken text and stays; the blanks around the field go.
    EXPECT_EQ(l->klaenge[0].rest, QStringLiteral("vierzehn Uhr,"));
    EXPECT_TRUE(l->klaenge[0].soxEffekte.isEmpty());
    // The double blank between the numbers yields no empty argument, and the word "sox" itself is
    // not among the effects.
    EXPECT_EQ(l->klaenge[1].argumente, (QStringList{"784", "988"}));
    EXPECT_EQ(l->klaenge[1].soxEffekte, (QStringList{"reverb", "25"}));
    EXPECT_EQ(l->klaenge[1].zeile, 5);
}

TEST(Klangdatei, FehlendeUndKaputteDateiWerdenGemeldet) {
    QTemporaryDir ordner;
    QString fehler;
    const QString fehlt = ordner.filePath(QStringLiteral("TavrionKlaenge.rcc"));
    // A failed open returns null and leaves the reason in the error text, here with the full path.
    EXPECT_EQ(TKlangdatei::Oeffnen(fehlt, &fehler), nullptr);
    EXPECT_EQ(fehler, QStringLiteral("Datei %1 nicht gefunden!").arg(fehlt));

    const QString kaputt = ordner.filePath(QStringLiteral("kaputt.rcc"));
    QFile f(kaputt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    // Closing writes out what QFile still buffers; otherwise the file could be opened below while
    // still incomplete.
    f.close();
    EXPECT_EQ(TKlangdatei::Oeffnen(kaputt, &fehler), nullptr);
    EXPECT_TRUE(fehler.contains(QStringLiteral("beschädigt"))) << fehler.toStdString();

    // A resource file that holds no version entry is not ours either.
    QFile echt(QStringLiteral(TAVRION_KLANGDATEI));
    ASSERT_TRUE(echt.open(QIODevice::ReadOnly));
    QByteArray inhalt = echt.readAll();
    // Resource names are stored as big-endian UTF-16, so a zero byte precedes each letter. The
    // length of 14 is given because the first zero would otherwise end the string.
    const qsizetype v = inhalt.indexOf(QByteArray("\0v\0e\0r\0s\0i\0o\0n", 14));
    ASSERT_GE(v, 0);
    // v points at the zero byte before the letter, hence the + 1. Swapping one letter keeps the
    // length, so all offsets in the file still fit.
    inhalt[v + 1] = 'w'; // the entry is now called "wersion"
    const QString ohneVersion = ordner.filePath(QStringLiteral("ohneVersion.rcc"));
    QFile g(ohneVersion);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(inhalt);
    g.close();
    EXPECT_EQ(TKlangdatei::Oeffnen(ohneVersion, &fehler), nullptr);
    EXPECT_TRUE(fehler.contains(QStringLiteral("keine Version"))) << fehler.toStdString();
}

TEST(Wave, LiestKettenMitZusatzblockUndKurzenDaten) {
    // A "LIST" chunk of odd length before the data, and a data size that claims more
    // than the image holds.
    QByteArray b = WaveBauen16({1, 2, 3, 4}, 44100);
    // Goes in at 36, where the data chunk began: 8 bytes of chunk header, 3 of content and the pad
    // byte that odd lengths need. The literal is split because "\x00abc" would read a, b and c as
    // further hex digits.
    b.insert(36, QByteArray("LIST\x03\x00\x00\x00"
                            "abc\x00",
                            12));
    // The data chunk now starts at 48, and its size field lies 4 bytes further on.
    qToLittleEndian<quint32>(1000, b.data() + 48 + 4);
    const auto info = WaveLesen(b);
    ASSERT_TRUE(info.has_value());
    // 48 plus the 8-byte chunk header. The claimed 1000 bytes shrink to the 8 that are there, four
    // samples of two bytes.
    EXPECT_EQ(info->datenAnfang, 56);
    EXPECT_EQ(info->datenLaenge, 8);
    EXPECT_FALSE(WaveLesen(QByteArrayView("RIFF\0\0\0\0WAVE", 12)).has_value());
    // Cut at 40, the image ends right after the letters "LIST", before any data chunk.
    EXPECT_FALSE(WaveLesen(b.left(40)).has_value());
}
