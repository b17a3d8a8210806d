/*
 * Finds templates by name, fills in their placeholders and keeps two predefined ones in existence.
 * After loading, `NachLaden` creates whichever of the two is missing, gives empty predefined texts
 * their defaults and rewrites the file. Names, flags and texts set on the list stay in memory
 * until `AlleSpeichern`, so a direct caller of `VordefinierteAnlegen` or `Entfernen` has to save
 * afterwards.
 */
#include "Vorlagen.h"

TRegisterArt TVorlagen::Beschreibung() {
    return {Basisname(), -1, Fehlertext(), {}};
}

TVorlagen::TVorlagen(std::shared_ptr<const TStoreUmgebung> umgebung,
                     std::function<QString()> vollerName)
    : TRegister<TVorlage>(std::move(umgebung), Beschreibung(), nullptr),
      vollerName_(std::move(vollerName)) {
    // A record file without its texts is a damaged register, not a new one; a missing
    // pair is simply an empty register.
    Einrichten();
}

TVorlagen::~TVorlagen() = default;

QString TVorlagen::Vorgabetext(const QString& name) {
    if (name.compare(Firmensignatur(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Kestrel GmbH");
    if (name.compare(Mailsignatur(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Mit freundlichen Grüßen\r\n%Name\r\n\r\n%Firmensignatur");
    return {};
}

void TVorlagen::NachLaden() {
    if (!VordefinierteAnlegen({Firmensignatur(), Mailsignatur()}))
        return;
    // Only when a predefined template was missing: an emptied signature stays empty.
    for (const QString& name : {Firmensignatur(), Mailsignatur()}) {
        const int i = IndexVonName(name);
        if (i >= 0 && Text(i).isEmpty())
            TextSetzen(i, Vorgabetext(name));
    }
    // `Neu` wrote the new record while it was still blank; its name, flag and text reach the file
    // only here.
    AlleSpeichern();
}

int TVorlagen::IndexVonName(const QString& name) const {
    // A template fresh from `Neu` has no name yet, so an empty search must not find it.
    if (name.isEmpty())
        return -1;
    const QString gross = name.toUpper();
    for (int i = 0; i < Anzahl(); ++i) {
        if (Eintrag(i).NameText().toUpper() == gross)
            return i;
    }
    return -1;
}

QString TVorlagen::Vorlagentext(const QString& name) const {
    const int i = IndexVonName(name);
    if (i < 0)
        return {};
    QString text = Text(i);
    // The company signature goes in first, so a "%Name" inside it is filled by the next step as
    // well.
    if (text.contains(QStringLiteral("%FIRMENSIGNATUR"), Qt::CaseInsensitive))
        text.replace(QStringLiteral("%Firmensignatur"), Text(IndexVonName(Firmensignatur())));
    // Calling an empty std::function would throw; without a callback the placeholder is replaced
    // by nothing.
    if (text.contains(QStringLiteral("%NAME"), Qt::CaseInsensitive))
        text.replace(QStringLiteral("%Name"), vollerName_ ? vollerName_() : QString());
    return text;
}

void TVorlagen::Entfernen(int index) {
    AusListeEntfernen(index);
}

void TVorlagen::AlleSpeichern() {
    if (const TStatus st = DateiErsetzen(); !st.ok())
        throw StoreFehler(st.art(), st.text());
}

bool TVorlagen::VordefinierteAnlegen(const QStringList& namen) {
    bool angelegt = false;
    for (const QString& name : namen) {
        // This also skips a name listed twice, because the first pass has already named its
        // template.
        if (IndexVonName(name) >= 0)
            continue;
        TVorlage& e = Neu();
        e.Name.setzen(name);
        e.Vordefiniert = 1;
        angelegt = true;
    }
    return angelegt;
}
