#pragma once

#include "shell/Festeinstellungen.h"
#include "store/Umgebung.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TAnwender;
class TNotizen;

// The tenant's note mailbox, section "EmailEmpfangen" of "mandant.ini".
using TPostfachKonto = TFesteinstellungen::TMailEmpfangen;

// Reading one retrieved mail; no server needed.
namespace Posteingang {

// What a mail brings for a note.
struct TMailInhalt {
    QString betreff;  // decoded from whatever encoding the header uses, cut to BetreffGrenze
    QString absender; // the address of "From:", empty when there is none
    // The text of its last text/plain part (or of its only part); an HTML-only mail as
    // plain text. Nothing when the mail has no text to show.
    std::optional<QString> text;
};
inline constexpr qsizetype BetreffGrenze = 1000;
TMailInhalt MailLesen(QByteArrayView roh);

// HTML as text for the ear: no tags, no scripts or styles, blocks and breaks as line
// breaks, entities decoded.
QString HtmlAlsText(const QString& html);

// "NOTIZ VON ab FUER cd" in any letter case: the two short names as written.
struct TNotizbetreff {
    bool notizmail = false;
    QString von, fuer;
};
TNotizbetreff BetreffZerlegen(const QString& betreff);

// The note text: the line "Von: " + the sender's address, then the mail's text with
// CR LF line ends, composed as the screen shows it, every character that Windows-1252
// cannot hold replaced by '?', cut with a visible mark where a note must end
// (TNotizen::TextGrenze).
QString Notiztext(const QString& absender, const QString& text);
inline const QString Kuerzungsvermerk = QStringLiteral("\r\n[... Rest der Mail abgeschnitten]");

} // namespace Posteingang

// What became of one mail in a pass.
struct TAbrufMail {
    enum class Art {
        Zugestellt,            // the note is saved; the mail deleted
        SchonZugestellt,       // an earlier pass saved its note; only deleted now
        KeineNotizmail,        // the subject names no note; deleted
        OhneText,              // a note mail without text; deleted
        UnbekannterEmpfaenger, // administrators told; deleted; the pass ends
        FremderAbsender,       // not from a known address; administrators told; deleted
        NichtGespeichert,      // the note could not be saved; the mail stays; the pass ends
    };
    int nummer = 0; // in the mailbox, from 1
    QString uid;
    QString betreff;
    QString absender;
    Art art = Art::KeineNotizmail;
    int notiz = 0; // the note's Nummer when delivered
    QString grund; // for NichtGespeichert: why
};

struct TAbrufbericht {
    // Connection, encryption, certificate, login or the server failed: in the user's
    // words, never with the password. Mails seen before the failure are listed.
    QString fehler;
    // Another workstation is fetching the same mailbox right now; nothing was done.
    bool anderswoBeschaeftigt = false;
    int imPostfach = 0;
    std::vector<TAbrufMail> mails;
    // Side matters that did not stop the pass (a message that could not be written).
    QStringList hinweise;
    bool ok() const { return fehler.isEmpty(); }
    int zugestellt() const;
};

// One pass over the note mailbox: every mail whose subject names a note becomes one,
// in the mailbox's order, as long as its recipient is known. A mail leaves the server
// only after its note is saved, and the unique id of a mail whose note is saved is
// remembered in the data directory ("Postabruf.uid") until the mail is gone from the
// server, so a mail that a broken connection left on the server is not delivered
// twice. The remembered ids also serve as the lock between workstations: while one of
// them fetches, the others skip their pass.
//
// The connection is always encrypted and the server's certificate checked (the
// system's certificates and those of "CAFile"); the password goes to the login only.
class TPostabruf {
public:
    struct TDienste {
        std::shared_ptr<const TStoreUmgebung> umgebung;
        TAnwender* anwender = nullptr; // loaded
        TNotizen* notizen = nullptr;
        // The user in whose name the administrators are told (the signed-in user; 0
        // for the admin program).
        int absender = 0;
    };

    TPostabruf(TPostfachKonto konto, TDienste dienste);

    TAbrufbericht Abrufen();

    static QString Uiddateiname() { return QStringLiteral("Postabruf.uid"); }
    // What is kept of one mail; the rest of a larger one is read and dropped.
    static constexpr qsizetype MailGrenze = 1 << 20;
    static constexpr int TlsPort = 995;
    static constexpr int KlartextPort = 110;

    static const QString NichtZugestellt; // "Notiz konnte nicht zugestellt werden."

private:
    TPostfachKonto konto_;
    TDienste d_;
};

// What the main window's status memo says about the passes: a failure once when the
// passes begin to fail (not again every 30 seconds), once more when they work again, a
// note that could not be saved, and side matters. Delivered notes need no line: the
// administrators and the recipient are told by message.
class TPostabrufMelder {
public:
    QStringList Melden(const TAbrufbericht& bericht);
    bool Gestoert() const { return gestoert_; }
    // Asked at every tick: whether to fetch now. While the passes fail, only every
    // `Ruhetakte`-th tick fetches: a server that does not answer holds the main window
    // until the connection times out, and must not do so every 30 seconds.
    bool Faellig();
    static constexpr int Ruhetakte = 10;

private:
    bool gestoert_ = false;
    int takt_ = 0;
};
