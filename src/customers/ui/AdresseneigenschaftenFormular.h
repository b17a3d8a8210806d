#pragma once

#include "customers/Adressen.h"
#include "shell/ui/Bearbeitung.h"
#include "shell/ui/EigenschaftenFormular.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TMSDatumCombo;

using TAdresseBearbeitung = TKopie<TAdresse>;

// The properties of one address on four sheets: "Postanschrift", "Kommunikation",
// "Zusätzliches" and "Bemerkung:". Leaving the search term fills an empty surname and
// first name, leaving the contact person an empty letter salutation.
class TAdresseneigenschaftenFormular : public TbEigenschaftenFormular {
public:
    enum Blatt { Postanschrift = 0, Kommunikation = 1, Zusaetzliches = 2, Bemerkung = 3 };

    // `bearbeiterName`: the Spitzname of who last saved it; `ich`: the signed-in user.
    TAdresseneigenschaftenFormular(TFensterliste& fensterliste,
                                   std::shared_ptr<TAdresseBearbeitung> bearbeitung, bool neu,
                                   Blatt blatt, const QString& bearbeiterName, int ich);

    QTabWidget* pcSeiten = nullptr;
    QLineEdit *edSuchbegriff, *edTitel, *edNachname, *edVorname, *edZusatz, *edKontaktperson,
        *edBriefanrede, *edStrasse, *edLand, *edPlz, *edOrt, *edPostfach, *edPfPlz;
    QComboBox* cbAnrede = nullptr;
    QLineEdit *edTelefonD, *edTelefonP, *edMobil, *edFax, *edEmailD, *edEmailP;
    QLineEdit* edNewsletter = nullptr;
    TMSDatumCombo* dcGeburtsdatum = nullptr;
    QLabel* lbWochentag = nullptr;
    QCheckBox* chPunktschriftleser = nullptr;
    QComboBox* cbBehinderung = nullptr;
    QComboBox* cbKasse = nullptr;
    QLineEdit *edKundennummer, *edFremdeKundennummer;

    // "Meier, Hans" → surname "Meier", first name "Hans"; without a comma all of it is
    // the surname.
    static std::pair<QString, QString> NameAusSuchbegriff(const QString& suchbegriff);
    // "Sehr geehrter Herr Dr. Meier," and the like, from salutation, title, surname and
    // contact person.
    static QString Briefanrede(const QString& anrede, const QString& titel, const QString& nachname,
                               const QString& kontaktperson);

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* zeile(QWidget* seite, const QString& beschriftung, const char* name, int laenge);

    std::shared_ptr<TAdresseBearbeitung> bearbeitung_;
    int ich_;
};
