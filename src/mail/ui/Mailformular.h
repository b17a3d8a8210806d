#pragma once

#include "mail/Mailnachricht.h"
#include "shell/ui/EigenschaftenFormular.h"

#include <functional>
#include <optional>

class QTimer;

// The mail window that every mail of the program goes through (a free mail to an
// address, the shipment mail, the mailing of a document). The opener fills it with
// EmpfaengerSetzen, BetreffSetzen, BemerkungSetzen and AnlageSetzen, or later in
// `tiStartTimer` (a subclass, once the window is on screen), and opens it as a child.
//
// "&Versenden" sends the mail and closes the window with result 1 only when the server
// took it. A mail that was not sent is never taken for a sent one: the user gets the
// reason, the window stays open with everything typed, and the opener, which gets
// result 2 when the user finally cancels, goes on as after a cancel.
class TMailformular : public TbEigenschaftenFormular {
public:
    // Asks for a file to attach; std::nullopt when the user cancels. Without it the
    // window has no "Durch&suchen..." button and attaches only what the opener gives.
    using TDateiWahl = std::function<std::optional<QString>(QWidget* eltern)>;

    // `konto`: the tenant's outgoing mail account; its sender address is the first
    // blind copy.
    TMailformular(TFensterliste& fensterliste, TMailKonto konto, TDateiWahl dateiWaehlen = {});

    QLineEdit* edAn = nullptr;
    QLineEdit* edCC = nullptr;
    QLineEdit* edBCC = nullptr;
    QLineEdit* edBetreff = nullptr;
    QLineEdit* edAnlage = nullptr;
    QLineEdit* edWeitereAnlagen = nullptr; // shown only when there are any
    QPushButton* scDurchsuchen = nullptr;
    // Off; a subclass starts it to fill the window 100 ms after it is shown.
    QTimer* tiStart = nullptr;

    // The recipient in "An:", with the display name when there is one.
    void EmpfaengerSetzen(const QString& adresse, const QString& name = {});
    void BetreffSetzen(const QString& betreff);
    // The file to attach (full path); the field itself is read-only.
    void AnlageSetzen(const QString& pfad);
    // Files that go with it (a document's electronic invoice beside its PDF); shown
    // read-only, not chosen by the user.
    void WeitereAnlagenSetzen(const QStringList& pfade);

    // Sends what the window holds; true when the server took the mail (then
    // "s_MailWeg" has played). Otherwise the reason has been shown, the focus is on
    // the field at fault, and nothing in the window has changed.
    bool Versenden();
    // "&Versenden": Versenden, then Versendet, then the window closes with result 1.
    void scVersendenClick();

protected:
    // Right before each send: a subclass may still settle what goes (the attachment).
    virtual void VorDemVersenden() {}
    // After a successful send, before the window closes (a subclass notes the mail).
    virtual void Versendet() {}
    virtual void tiStartTimer() {}
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void meBemerkungEnter();
    void AnlageWaehlen();

    TMailKonto konto_;
    TDateiWahl dateiWaehlen_;
    QStringList weitereAnlagen_;
};
