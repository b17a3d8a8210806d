// The template store: the predefined templates of a fresh data directory, placeholders,
// lookups by name, numbering and the whole-file rewrite.

#include "shell/Vorlagen.h"
#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"

#include <QDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Copies the 44 bytes of record i, counted from 0, out of the raw file: record 1 starts at byte
// 44. memcpy is used because the buffer of a byte array need not be aligned for the struct. There
// is no bounds check, so the caller must have made sure of the size first.
VorlageSatz satzAus(const QByteArray& dat, int i) {
    VorlageSatz s;
    std::memcpy(&s, dat.constData() + i * 44, 44);
    return s;
}

// The lambda holds its own copy of the name, since the store keeps calling it after this
// function's parameter is gone.
std::unique_ptr<TVorlagen> laden(TTestMandant& m, QString name = QStringLiteral("Max Muster")) {
    auto v = std::make_unique<TVorlagen>(m.umgebung, [name] { return name; });
    v->Laden();
    return v;
}

// A register replaced whole (no flag bytes) has none of the operations that need them,
// and a register with flag bytes is never replaced whole.
template <class R>
concept Sperrt = requires(R& r) {
    // Only checked for whether it compiles, never run. A private member counts as missing too.
    r.Sperren(0);
};
template <class R>
concept SpeichertSatzweise = requires(R& r) {
    r.Speichern(0);
};
template <class R>
concept Reorganisiert = requires(R& r) {
    r.Reorganisieren();
};
template <class R>
concept ErsetztGanz = requires(R& r) {
    r.DateiErsetzen();
};
static_assert(Sperrt<TNotizen> && SpeichertSatzweise<TNotizen> && Reorganisiert<TNotizen>);
static_assert(!ErsetztGanz<TNotizen>);
// The positive assertions on TNotizen above keep these honest: after a renamed method the negated
// ones alone would still hold, for the wrong reason.
static_assert(!Sperrt<TVorlagen> && !SpeichertSatzweise<TVorlagen> && !Reorganisiert<TVorlagen>);
static_assert(!Sperrt<TAnwender> && !SpeichertSatzweise<TAnwender> && !Reorganisiert<TAnwender>);
static_assert(ErsetztGanz<TVorlagen> && ErsetztGanz<TAnwender>);

} // namespace

TEST(Vorlagen, FrischesVerzeichnisBekommtBeideVordefiniertenMitVorgaben) {
    TTestMandant m;
    {
        // The store is gone at the end of this block, so the checks below see only what it left on
        // disk.
        auto v = laden(m);
        ASSERT_EQ(v->Anzahl(), 2);
    }
    const QByteArray dat = m.lesen("Vorlagen_003.dat");
    // Two records of 44 bytes. This has to be an ASSERT, because satzAus would otherwise read past
    // the end of a shorter file.
    ASSERT_EQ(dat.size(), 88);
    const VorlageSatz a = satzAus(dat, 0), b = satzAus(dat, 1);
    EXPECT_EQ(a.Nummer, 1);
    EXPECT_EQ(b.Nummer, 2);
    EXPECT_EQ(a.Name.text(), "Firmensignatur");
    EXPECT_EQ(b.Name.text(), "Mailsignatur");
    EXPECT_EQ(a.Vordefiniert, 1);
    EXPECT_EQ(b.Vordefiniert, 1);
    const QByteArray txm = m.lesen("Vorlagen_003.txm");
    EXPECT_EQ(txm.mid(a.Textposition, a.Textlaenge), QByteArray("Kestrel GmbH"));
    // The memo file holds Windows-1252, one byte each for ü (FC) and ß (DF), and the placeholders
    // unexpanded. The literal is split after DF because a hex escape takes in every hex digit that
    // follows, and the e of "en" is one.
    EXPECT_EQ(txm.mid(b.Textposition, b.Textlaenge),
              QByteArray("Mit freundlichen Gr\xFC\xDF"
                         "en\r\n%Name\r\n\r\n%Firmensignatur"));

    // A second start finds both and writes nothing.
    auto v = laden(m);
    EXPECT_EQ(v->Anzahl(), 2);
    EXPECT_EQ(m.lesen("Vorlagen_003.dat"), dat);
    EXPECT_EQ(m.lesen("Vorlagen_003.txm"), txm);
}

TEST(Vorlagen, GeleerteSignaturBleibtLeerNachNeustart) {
    TTestMandant m;
    {
        auto v = laden(m);
        // The record stays and only its text becomes empty. A load that took an empty text for a
        // missing template would bring the default back.
        v->TextSetzen(v->IndexVonName(QStringLiteral("Mailsignatur")), QString());
        v->AlleSpeichern();
    }
    auto v = laden(m);
    EXPECT_EQ(v->Text(v->IndexVonName(QStringLiteral("Mailsignatur"))), QString());
    EXPECT_EQ(v->Text(v->IndexVonName(QStringLiteral("Firmensignatur"))), "Kestrel GmbH");
}

TEST(Vorlagen, EinFehlenderVordefinierterWirdErgaenztDieAnderenBleiben) {
    TTestMandant m;
    {
        auto v = laden(m);
        TVorlage& e = v->Neu();
        e.Name.setzen(QStringLiteral("GRU"));
        v->TextSetzen(v->LetzterIndex(), QStringLiteral("Viele Grüße"));
        // Removed after GRU has taken number 3, so the file is left with 1 and 3, and the reload
        // has to choose between the gap at 2 and a new 4.
        v->Entfernen(v->IndexVonName(QStringLiteral("Mailsignatur")));
        v->AlleSpeichern();
    }
    auto v = laden(m);
    ASSERT_EQ(v->Anzahl(), 3);
    EXPECT_EQ(v->Eintrag(0).NameText(), "Firmensignatur");
    EXPECT_EQ(v->Eintrag(1).NameText(), "GRU");
    EXPECT_EQ(v->Eintrag(1).Nummer, 3);
    EXPECT_EQ(v->Eintrag(2).NameText(), "Mailsignatur");
    EXPECT_EQ(v->Eintrag(2).Nummer, 4); // after the last, not in the gap
    EXPECT_EQ(v->Vorlagentext(QStringLiteral("Mailsignatur")),
              "Mit freundlichen Grüßen\r\nMax Muster\r\n\r\nKestrel GmbH");
}

TEST(Vorlagen, PlatzhalterNurGenauSoGeschrieben) {
    TTestMandant m;
    auto v = laden(m, QStringLiteral("Erika Beispiel"));
    // No AlleSpeichern follows: the expansion must use the text this store holds now, not the
    // default it was loaded with.
    v->TextSetzen(v->IndexVonName(QStringLiteral("Firmensignatur")),
                  QStringLiteral("Blindenhilfe KG"));
    struct Fall {
        const char* text;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"Gruß\r\n%Name\r\n%Firmensignatur", "Gruß\r\nErika Beispiel\r\nBlindenhilfe KG"},
        {"%NAME und %FIRMENSIGNATUR", "%NAME und %FIRMENSIGNATUR"},
        {"%name, %Name", "%name, Erika Beispiel"},
        {"%Firmensignatur%Firmensignatur", "Blindenhilfe KGBlindenhilfe KG"},
        {"ohne", "ohne"},
    };
    TVorlage& e = v->Neu();
    e.Name.setzen(QStringLiteral("TEST"));
    for (const Fall& f : faelle) {
        v->TextSetzen(v->LetzterIndex(), QString::fromUtf8(f.text));
        // The template is named TEST and asked for as "test": names are found in any case, while
        // placeholders must match exactly.
        EXPECT_EQ(v->Vorlagentext(QStringLiteral("test")), QString::fromUtf8(f.erwartet)) << f.text;
    }
    EXPECT_EQ(v->Vorlagentext(QStringLiteral("GIBTSNICHT")), QString());
    EXPECT_EQ(v->Text(v->LetzterIndex()), "ohne"); // the raw text stays raw
}

TEST(Vorlagen, IndexVonNameOhneRuecksichtAufGrossschreibung) {
    TTestMandant m;
    auto v = laden(m);
    TVorlage& e = v->Neu();
    e.Name.setzen(QStringLiteral("GRU"));
    // An index, not a number: the two predefined templates occupy 0 and 1, and this one has number
    // 3.
    EXPECT_EQ(v->IndexVonName(QStringLiteral("gru")), 2);
    EXPECT_EQ(v->IndexVonName(QStringLiteral("Gru")), 2);
    EXPECT_EQ(v->IndexVonName(QStringLiteral("MAILSIGNATUR")), 1);
    // The beginning of a name is no match.
    EXPECT_EQ(v->IndexVonName(QStringLiteral("gr")), -1);
    EXPECT_EQ(v->IndexVonName(QString()), -1);
}

TEST(Vorlagen, NeuSchreibtSofortAlleSpeichernInListenreihenfolge) {
    TTestMandant m;
    auto v = laden(m);
    TVorlage& e = v->Neu();
    EXPECT_EQ(e.Nummer, 3);
    EXPECT_EQ(e.Vordefiniert, 0);
    EXPECT_EQ(e.Name.laenge, 0);
    EXPECT_EQ(m.lesen("Vorlagen_003.dat").size(), 3 * 44); // appended at once
    // Takes the index, so 2 is the third template. Only the list in memory shrinks: the file keeps
    // its 132 bytes until AlleSpeichern brings it down to 88.
    v->Entfernen(2);                                       // cancelled
    EXPECT_EQ(m.lesen("Vorlagen_003.dat").size(), 3 * 44); // until the rewrite
    v->AlleSpeichern();
    EXPECT_EQ(m.lesen("Vorlagen_003.dat").size(), 2 * 44);
    // No temporary file stays behind.
    EXPECT_EQ(
        QDir(m.daten).entryList({QStringLiteral("Vorlagen_003*")}, QDir::Files),
        QStringList({QStringLiteral("Vorlagen_003.dat"), QStringLiteral("Vorlagen_003.txm")}));

    // Another workstation appended meanwhile: numbers are not given twice.
    TVorlagen andere(m.umgebung, {});
    andere.Laden();
    EXPECT_EQ(andere.Neu().Nummer, 3);
    // This store last knew numbers 1 and 2 and would give out 3 again if it counted only its own
    // list. Neu therefore has to take account of what the other store appended to the file.
    EXPECT_EQ(v->Neu().Nummer, 4);
}

TEST(Vorlagen, BeschaedigteDateiWirdGemeldet) {
    TTestMandant m;
    // One whole record and one byte more, so the size is no multiple of 44.
    m.schreiben("Vorlagen_003.dat", QByteArray(45, '\0'));
    // The text file must exist, or the constructor would already throw the error of the next test.
    m.schreiben("Vorlagen_003.txm", {});
    // Stands outside the try: opening a damaged file must succeed, and only Laden reports the
    // damage.
    TVorlagen v(m.umgebung, {});
    try {
        v.Laden();
        FAIL() << "keine Meldung";
    } catch (const StoreFehler& f) {
        EXPECT_EQ(f.art(), FehlerArt::Beschaedigt);
    }
    EXPECT_EQ(m.lesen("Vorlagen_003.dat").size(), 45); // nothing was written over it
}

TEST(Vorlagen, DatensaetzeOhneTextdateiGebenDenFehlertext) {
    TTestMandant m;
    // Two whole records, so the size gives no cause for complaint and the missing text file is the
    // only error.
    m.schreiben("Vorlagen_003.dat", QByteArray(2 * static_cast<int>(sizeof(VorlageSatz)), '\0'));
    try {
        // The constructor itself must throw here, before any Laden.
        TVorlagen v(m.umgebung, {});
        FAIL() << "keine Meldung";
    } catch (const StoreFehler& f) {
        EXPECT_EQ(f.text(), "Vorlagendatei nicht gefunden oder gesperrt!");
    }
    EXPECT_FALSE(m.gibt("Vorlagen_003.txm")); // no empty memo file in its place
}

TEST(Vorlagen, NichtAnlegbareDateiGibtDenFehlertext) {
    TTestMandant m;
    // A directory cannot be opened for writing as a file even by root, whom withdrawn permissions
    // would not stop.
    QDir(m.daten).mkdir(QStringLiteral("Vorlagen_003.dat")); // something that is no file
    try {
        TVorlagen v(m.umgebung, {});
        FAIL() << "keine Meldung";
    } catch (const StoreFehler& f) {
        EXPECT_EQ(f.text(), "Vorlagendatei nicht gefunden oder gesperrt!");
    }
}
