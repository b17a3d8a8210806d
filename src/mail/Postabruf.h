#pragma once

#include "shell/Festeinstellungen.h"
#include "store/Umgebung.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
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

// The note text: the lines of `kopf` ("Von: ...", as the caller words them), then the
// mail's text with CR LF line ends, composed as the screen shows it, control characters
// (a NUL byte too) as blanks, every character that Windows-1252 cannot hold replaced by
// '?'. Nothing when the whole of it does not fit a note (TNotizen::TextGrenze): a mail
// is only ever taken off the server with all of its text in a note.
std::optional<QString> Notiztext(const QStringList& kopf, const QString& text);

} // namespace Posteingang

// What became of one mail in a pass.
struct TAbrufMail {
    enum class Art {
        Zugestellt,      // the note is saved; the mail deleted
        SchonZugestellt, // an earlier pass saved its note; only deleted now
        KeineNotizmail,  // the subject names no note; deleted
        OhneText,        // a note mail without text; deleted
        // The administrators have its sender, subject and text as a note; deleted. After
        // an unknown recipient the pass ends.
        UnbekannterEmpfaenger,
        FremderAbsender, // not from an address under BekannteAbsender
        // Too large for a note (the mail, or its text): it stays on the server and the
        // administrators are told, once; later passes leave it alone (Liegt).
        ZuGross,
        Liegt,
        NichtGespeichert, // the note could not be saved; the mail stays; the pass ends
    };
    int nummer = 0; // in the mailbox, from 1
    QString uid;
    QString betreff;
    QString absender;
    Art art = Art::KeineNotizmail;
    qint64 groesse = 0; // bytes, as the server counts them
    int notiz = 0;      // the note's Nummer when delivered
    QString grund;      // for NichtGespeichert and Liegt: why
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
// only when all of its text is in a note (the recipient's, or the administrators' when
// it cannot be delivered). What becomes of a mail is remembered by its unique id in the
// data directory ("Postabruf.uid", one line a mail: the id alone once its note is saved,
// the id and the note numbers while the note is written, the id and "liegt" for a mail
// too large to take) until the mail is gone from the server: a broken connection or a
// crash never delivers a note twice, and the administrators hear of a large mail once.
// The file's lock also keeps two workstations from fetching at once.
//
// The note's creator is the user whose address under BekannteAbsender ("AB
// <anna@example.org>": the user's Kürzel as the address's name) sent it; the subject's
// "Notiz von AB" alone proves nothing, so such a note has creator 0 and says who claims
// to have sent it.
//
// The connection is always encrypted and the server's certificate checked (the
// system's certificates and those of "CAFile"); the password goes to the login only.
// The whole pass is bounded in time (`frist`), whatever the server does.
class TPostabruf {
public:
    struct TDienste {
        std::shared_ptr<const TStoreUmgebung> umgebung;
        TAnwender* anwender = nullptr; // loaded
        TNotizen* notizen = nullptr;
        // The user in whose name the administrators are told (the signed-in user; 0
        // for the admin program).
        int absender = 0;
        // The longest a pass may take, from the connection to the last command.
        std::chrono::milliseconds frist = std::chrono::minutes(2);
        // Set from another thread: the pass ends at once (the program is closing).
        const std::atomic<bool>* abbrechen = nullptr;
    };

    TPostabruf(TPostfachKonto konto, TDienste dienste);

    TAbrufbericht Abrufen();

    static QString Uiddateiname() { return QStringLiteral("Postabruf.uid"); }
    // The largest mail that is fetched; a larger one stays on the server.
    static constexpr qsizetype MailGrenze = 10 << 20;
    static constexpr int TlsPort = 995;
    static constexpr int KlartextPort = 110;

    static const QString NichtZugestellt; // "Notiz konnte nicht zugestellt werden."

private:
    struct Lauf;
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

// The program's pass, away from the windows: a pass waits for the server, and the main
// window must answer keys meanwhile. The pass runs on a thread of its own with stores
// of its own (the program's stores belong to the window thread; the files are shared
// as between workstations), and `fertig` gets the report on the thread that made this
// object. At most one pass at a time; the destructor ends a running pass at once.
class TPostabrufHintergrund : public QObject {
public:
    explicit TPostabrufHintergrund(QObject* parent = nullptr) : QObject(parent) {}
    ~TPostabrufHintergrund() override;

    // False (nothing started) while a pass is still running. `umgebung` is copied for the
    // thread without its message sink: a store on that thread must not open a window.
    bool Starten(TPostfachKonto konto, const TStoreUmgebung& umgebung, int absender,
                 std::function<void(const TAbrufbericht&)> fertig,
                 std::chrono::milliseconds frist = std::chrono::minutes(2));
    bool Laeuft() const { return laeuft_; }

private:
    void beenden();

    std::thread faden_;
    std::atomic<bool> abbrechen_{false};
    bool laeuft_ = false;
};
