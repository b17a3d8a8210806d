// The seller data of "Allgemeine Einstellungen", worked by keys: what invoices and
// electronic invoices need from the tenant file, written back without touching the rest.

#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "shell/Festeinstellungen.h"
#include "shell/ui/AllgemeineEinstellungenFormular.h"
#include "shell/ui/Meldungen.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool warte(const std::function<bool()>& b) {
    return QTest::qWaitFor(b, 5000);
}
void taste(Qt::Key k) {
    warte([] { return QApplication::focusWidget() != nullptr; });
    QTest::keyClick(QApplication::focusWidget(), k);
}

QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

class Firmendaten : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, einstellungen.path());
        werte.programmtitel = QStringLiteral("Tavrion V1.70");
        werte.programmpfad = QStringLiteral("/opt/tavrion");
        werte.autostartordner = wurzel.filePath(QStringLiteral("autostart"));
        werte.mandantpfad = wurzel.filePath(QStringLiteral("mandant.ini"));
        werte.konverterpfad = &konverter;
    }
    // Opens the window with the focus on the seller's name.
    std::unique_ptr<TAllgemeineEinstellungenFormular> oeffnen() {
        auto w = std::make_unique<TAllgemeineEinstellungenFormular>(nullptr, werte);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(warte([&] {
            return QApplication::focusWidget() && QApplication::focusWidget()->window() == w.get();
        }));
        EXPECT_EQ(ZugaenglichkeitPruefen(w.get()), QStringList());
        w->edFirma[0]->setFocus();
        return w;
    }
    // Replaces the text of the focused field and goes on with Tab.
    void feld(const QString& text) {
        auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(ed, nullptr);
        ed->selectAll();
        taste(Qt::Key_Delete);
        Tippen(ed, text);
        taste(Qt::Key_Tab);
    }
    QTemporaryDir einstellungen, wurzel;
    QString konverter;
    TArbeitsplatzwerte werte;
    TAntwortVorrat antworten;
};

} // namespace

// Typed in field after field, in the tab order of the labels; the file keeps its comment,
// its sections, its unknown keys and its Windows-1252 bytes, and gains the new keys.
TEST_F(Firmendaten, EingabenLandenImAbschnittFirma) {
    const QByteArray alt =
        "; von Hand\r\n[Mandant]\r\nName=Sehhilfe M\xfcller\r\n\r\n[Firma]\r\n"
        "Name=Alt\r\nHandelsregister=HRB 1\r\n\r\n[Banken]\r\nBank0IBAN=DE12\r\n";
    schreiben(werte.mandantpfad, alt);
    auto w = oeffnen();
    EXPECT_EQ(w->edFirma[0]->text(), QStringLiteral("Alt"));
    EXPECT_EQ(w->edFirma[4]->text(), QStringLiteral("DE")); // the default
    // Each field is named by its label for the screen reader.
    const QList<QLabel*> labels = w->findChildren<QLabel*>();
    for (QLineEdit* ed : w->edFirma)
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [ed](QLabel* l) {
            return l->buddy() == ed;
        })) << ed->objectName().toStdString();
    for (const char* t :
         {"Sehhilfen Müller & Söhne", "Hauptstraße 5", "12345", "Blindenstadt", "de", "DE123456789",
          "", "Jörg Äbel", "030 1234567", "rechnung@example.org"})
        feld(QString::fromUtf8(t));
    taste(Qt::Key_Return);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(antworten.texte(), QStringList());
    EXPECT_EQ(lesen(werte.mandantpfad),
              QByteArray("; von Hand\r\n[Mandant]\r\nName=Sehhilfe M\xfcller\r\n\r\n[Firma]\r\n"
                         "Name=Sehhilfen M\xfcller & S\xf6hne\r\nHandelsregister=HRB 1\r\n"
                         "Strasse=Hauptstra\xdf"
                         "e 5\r\nPlz=12345\r\nOrt=Blindenstadt\r\n"
                         "UStIdNr=DE123456789\r\nKontakt=J\xf6rg \xc4"
                         "bel\r\nTelefon=030 1234567\r\n"
                         "Email=rechnung@example.org\r\n\r\n[Banken]\r\nBank0IBAN=DE12\r\n"));
    const TFirma f = FirmaLesen(werte.mandantpfad);
    EXPECT_EQ(f.Name, QStringLiteral("Sehhilfen Müller & Söhne"));
    EXPECT_EQ(f.Land, QStringLiteral("DE"));
    EXPECT_EQ(f.Steuernummer, QString());

    // Opened and closed without a change, the file stays byte for byte.
    const QByteArray danach = lesen(werte.mandantpfad);
    auto w2 = oeffnen();
    taste(Qt::Key_Return);
    EXPECT_EQ(w2->result(), QDialog::Accepted);
    EXPECT_EQ(lesen(werte.mandantpfad), danach);
}

// A country that is no two-letter code and text the file cannot hold are refused with a
// message, the focus on the field, and nothing written.
TEST_F(Firmendaten, UngueltigeEingabenWerdenAbgewiesen) {
    const QByteArray alt = "[Mandant]\r\nName=X\r\n";
    schreiben(werte.mandantpfad, alt);
    auto w = oeffnen();
    for (int i = 0; i < 4; ++i)
        taste(Qt::Key_Tab);
    feld(QStringLiteral("Deutschland"));
    taste(Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(antworten.texte(),
              QStringList{"Das Land bitte als Code aus zwei Buchstaben angeben, z. B. DE."});
    EXPECT_EQ(QApplication::focusWidget(), w->edFirma[4]);
    feld(QStringLiteral("AT"));
    w->edFirma[7]->setFocus();
    feld(QStringLiteral("Ωmega"));
    antworten.leeren();
    taste(Qt::Key_Return);
    EXPECT_EQ(antworten.texte(),
              QStringList{"\"Ωmega\" enthält Zeichen, die sich nicht speichern lassen."});
    EXPECT_EQ(QApplication::focusWidget(), w->edFirma[7]);
    EXPECT_EQ(lesen(werte.mandantpfad), alt);
    taste(Qt::Key_Escape);
}

// Without a tenant file the window does not offer the seller data.
TEST_F(Firmendaten, OhneMandantendateiKeineFirmendaten) {
    werte.mandantpfad.clear();
    TAllgemeineEinstellungenFormular w(nullptr, werte);
    EXPECT_EQ(w.edFirma[0], nullptr);
}
