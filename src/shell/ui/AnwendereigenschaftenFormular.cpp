/*
 * Edits one entry of the user store, addressed by its index. The constructor fills the fields from
 * the entry; OkPruefen first runs its checks, then sets the password, and only then writes the
 * remaining fields. A refused input therefore leaves the entry as it was, and a cancel has nothing
 * to undo here. The index must stay valid while the window is open, as the entry is fetched again
 * by it when the user presses Ok.
 */
#include "AnwendereigenschaftenFormular.h"

#include "Meldungen.h"
#include "Zeilenansage.h"
#include "shell/Anwender.h"
#include "shell/Module.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Adds one labelled line. QFormLayout makes the field the buddy of the label it creates, so the
// "&" in the text gives the field its mnemonic. The length limit counts characters and holds while
// typing.
QLineEdit* zeile(QWidget* eltern, QFormLayout* f, const char* name, const QString& text,
                 int laenge) {
    auto* ed = new QLineEdit(eltern);
    ed->setObjectName(QString::fromLatin1(name));
    ed->setMaxLength(laenge);
    f->addRow(text, ed);
    return ed;
}

} // namespace

TAnwendereigenschaftenFormular::TAnwendereigenschaftenFormular(QWidget* eltern, TAnwender& anwender,
                                                               int index, const QString& titel)
    : TbDialog(eltern, titel), anwender_(anwender), index_(index) {
    setObjectName(QStringLiteral("AnwendereigenschaftenFormular"));
    auto* felder = new QFormLayout();
    edKuerzel = zeile(this, felder, "edKuerzel", QStringLiteral("&Kürzel:"), 3);
    edName = zeile(this, felder, "edName", QStringLiteral("&Name:"), 40);
    edSpitzname = zeile(this, felder, "edSpitzname", QStringLiteral("&Spitzname:"), 40);
    edPasswort = zeile(this, felder, "edPasswort", QStringLiteral("&Paßwort:"), 30);
    edPasswort->setEchoMode(QLineEdit::Password);
    chAdmin = new QCheckBox(QStringLiteral("Ist A&dmin?"), this);
    chAdmin->setObjectName(QStringLiteral("chAdmin"));
    chFreigabe = new QCheckBox(QStringLiteral("&Freigabe erforderlich?"), this);
    chFreigabe->setObjectName(QStringLiteral("chFreigabe"));
    chBenachrichtigung = new QCheckBox(QStringLiteral("&Benachrichtigung bei neuer Notiz?"), this);
    chBenachrichtigung->setObjectName(QStringLiteral("chBenachrichtigung"));
    felder->addRow(chAdmin);
    felder->addRow(chFreigabe);
    felder->addRow(chBenachrichtigung);
    Inhalt()->addLayout(felder);
    auto* lbModule = new QLabel(QStringLiteral("&Module:"), this);
    liModule = new QListWidget(this);
    liModule->setObjectName(QStringLiteral("liModule"));
    lbModule->setBuddy(liModule);
    liModule->setAccessibleName(QStringLiteral("Module"));
    TZeilenansage::Einrichten(liModule);
    Inhalt()->addWidget(lbModule);
    Inhalt()->addWidget(liModule, 1);

    const TAnwenderI& a = anwender_.Eintrag(index_);
    edKuerzel->setText(a.KuerzelText());
    edName->setText(a.NameText());
    edSpitzname->setText(a.SpitznameText());
    // The field shows a fixed text instead of the password, so its length gives nothing away. A
    // user without a password gets an empty field.
    if (a.HatPasswort())
        edPasswort->setText(Platzhalter());
    // From here on the flag means "typed by the user", and OkPruefen relies on it to tell the
    // placeholder from a new password.
    edPasswort->setModified(false);
    chAdmin->setChecked(a.Admin != 0);
    chFreigabe->setChecked(a.FreigabeNoetig != 0);
    chBenachrichtigung->setChecked(a.Benachrichtigung != 0);
    const QList<int> module = a.Modulliste();
    // One row per module in table order, whatever order the user's own list has. Only the ticks
    // come from that list.
    for (const TModul& m : Modultabelle) {
        auto* z = new QListWidgetItem(m.Titel(), liModule);
        z->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        z->setCheckState(module.contains(m.index) ? Qt::Checked : Qt::Unchecked);
    }
    liModule->setCurrentRow(0);
    edKuerzel->setFocus();
}

bool TAnwendereigenschaftenFormular::OkPruefen() {
    // Shows the message, moves to the field at fault and returns false, so that a check can report
    // and leave in one statement.
    const auto fehler = [](const QString& text, QWidget* feld) {
        Fehler(text);
        feld->setFocus();
        return false;
    };
    // Blanks and case are evened out before the checks, and this form is also the one stored: " ab
    // " becomes "AB".
    const QString kuerzel = edKuerzel->text().trimmed().toUpper();
    if (kuerzel.isEmpty())
        return fehler(QStringLiteral("Ein Anwenderkürzel muß eingegeben werden."), edKuerzel);
    if (edName->text().trimmed().isEmpty())
        return fehler(QStringLiteral("Ein Anwendername muß eingegeben werden."), edName);
    for (int i = 0; i < anwender_.Anzahl(); ++i) {
        // The entry's own index is left out, otherwise an unchanged short name would collide with
        // itself. The other side is put in capitals too, so "ab" and "AB" count as the same.
        if (i != index_ && anwender_.Eintrag(i).KuerzelText().toUpper() == kuerzel)
            return fehler(QStringLiteral("Dieses Anwenderkürzel existiert bereits."), edKuerzel);
    }
    // The password is never quoted in a message; the store checks it in the form the
    // tenant keeps passwords in.
    const struct {
        QLineEdit* ed;
        const char* feld;
    } texte[] = {{edKuerzel, "Kürzel"}, {edName, "Name"}, {edSpitzname, "Spitzname"}};
    // The texts are checked before anything is written, in the order of the fields, and the first
    // character that cannot be stored ends the check.
    for (const auto& t : texte) {
        if (const QString f = ZeichenFehler(t.ed->text(), QString::fromUtf8(t.feld)); !f.isEmpty())
            return fehler(f, t.ed);
    }

    TAnwenderI& a = anwender_.Eintrag(index_);
    // An untouched field still holds the placeholder, which must not become the password. An
    // emptied field counts as modified, so the empty text is passed on. This step can fail and
    // therefore comes before the other assignments.
    if (edPasswort->isModified()) {
        if (const TStatus st = anwender_.PasswortSetzen(a, edPasswort->text()); !st.ok())
            return fehler(st.text(), edPasswort);
    }
    a.Kuerzel.setzen(kuerzel);
    a.Name.setzen(edName->text());
    a.Spitzname.setzen(edSpitzname->text());
    a.Admin = chAdmin->isChecked() ? 1 : 0;
    a.FreigabeNoetig = chFreigabe->isChecked() ? 1 : 0;
    a.Benachrichtigung = chBenachrichtigung->isChecked() ? 1 : 0;

    // Modules that stay checked keep their place; newly checked ones go to the end,
    // unchecked ones leave without a gap.
    QList<int> liste = a.Modulliste();
    for (const TModul& m : Modultabelle) {
        // The row is looked up by the module's index although rows were added in table order, so
        // each index in Modultabelle has to equal its position there.
        const bool an = liModule->item(m.index)->checkState() == Qt::Checked;
        if (an && !liste.contains(m.index))
            liste.append(m.index);
        else if (!an)
            liste.removeAll(m.index);
    }
    // The whole array is cleared first, so that no old entry remains behind a list that has become
    // shorter.
    std::fill(std::begin(a.Module), std::end(a.Module), static_cast<std::uint8_t>(KeinModul));
    // The list fills the places from the front and stops after 30. From 4, 1, 7 with 1 unticked
    // and 2 newly ticked it becomes 4, 7, 2, followed by KeinModul.
    for (qsizetype i = 0; i < liste.size() && i < 30; ++i)
        a.Module[i] = static_cast<std::uint8_t>(liste[i]);
    return true;
}
