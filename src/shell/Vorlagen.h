#pragma once

#include "store/Register.h"
#include "store/ShortString.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// One text template as Vorlagen_003.dat holds it: 44 bytes. Unlike the registers the
// templates carry no deleted or locked flag; the file is read whole once per run and
// written whole by the administration.
struct VorlageSatz {
    std::int32_t Nummer; // last number + 1 when appended; never renumbered, gaps allowed
    std::int32_t Textposition;
    std::int32_t Textlaenge;
    ShortString<30> Name; // unique without regard to case; upper case once edited
    std::uint8_t Vordefiniert;
};
static_assert(sizeof(VorlageSatz) == 44);
static_assert(offsetof(VorlageSatz, Nummer) == 0);
static_assert(offsetof(VorlageSatz, Textposition) == 4);
static_assert(offsetof(VorlageSatz, Textlaenge) == 8);
static_assert(offsetof(VorlageSatz, Name) == 12);
static_assert(offsetof(VorlageSatz, Vordefiniert) == 43);

class TVorlage : public TEintrag<VorlageSatz> {
public:
    static constexpr std::array<TextFeld<VorlageSatz>, 1> Texte{
        TextFeld<VorlageSatz>{&VorlageSatz::Textposition, &VorlageSatz::Textlaenge}};

    TVorlage() {
        Textposition = -1;
        Textlaenge = 0;
    }
    QString NameText() const { return Name.text(); }
};

// The text templates, a register replaced whole: Autotext, the notes' edit menu and the
// mail signature take their texts from here. A new template is appended to the file at
// once; other changes live in memory and reach the file at AlleSpeichern. Other
// workstations see them after their next start.
class TVorlagen : public TRegister<TVorlage> {
public:
    static QString Basisname() { return QStringLiteral("Vorlagen_003"); }
    static TRegisterArt Beschreibung();
    static QString Fehlertext() {
        return QStringLiteral("Vorlagendatei nicht gefunden oder gesperrt!");
    }
    static QString Firmensignatur() { return QStringLiteral("Firmensignatur"); }
    static QString Mailsignatur() { return QStringLiteral("Mailsignatur"); }

    // Checks or creates both files; throws StoreFehler with Fehlertext() when it cannot.
    // `vollerName` answers the signed-in user's full name for "%Name".
    TVorlagen(std::shared_ptr<const TStoreUmgebung> umgebung, std::function<QString()> vollerName);
    ~TVorlagen() override;

    // `Laden` reads every record, then makes sure both predefined templates exist; when
    // one had to be created, empty predefined texts get their defaults and the file is
    // rewritten. `Neu` appends a blank template to the file at once, numbered after the
    // last one. `Text` and `TextSetzen` take the template's one text.

    // The template whose name equals `name` in upper case; -1 for none or an empty name.
    int IndexVonName(const QString& name) const;
    // The text with "%Firmensignatur" and "%Name" replaced (written exactly so); empty
    // for an unknown name.
    QString Vorlagentext(const QString& name) const;
    // From the list only; the file follows at AlleSpeichern.
    void Entfernen(int index);
    // Replaces the record file by the list, in list order, atomically: a crash leaves
    // the old or the new file.
    void AlleSpeichern();
    // For every name without a template, a new predefined one of that name; true when
    // any was created.
    bool VordefinierteAnlegen(const QStringList& namen);

    static QString Vorgabetext(const QString& name);

protected:
    using TRegister<TVorlage>::Entfernen;
    void NachLaden() override;

private:
    std::function<QString()> vollerName_;
};
