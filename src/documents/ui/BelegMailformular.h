#pragma once

#include "documents/Belegmail.h"
#include "mail/ui/Mailformular.h"

#include <functional>

// The mail of a document to its customer (the document as text with its PDF attached,
// and an invoice's electronic invoice where the tenant sends them, or the follow-up on
// a quote). It fills itself once it is on screen. Only once the server took the mail
// does `versendet` run (the log line, the audit trail) and the files go; a mail that was
// not sent leaves the document and the files as they were.
class TwwMailformular : public TMailformular {
public:
    // `anlage`: the PDF to attach, shown by its file name; when it is not there at the
    // moment of sending, the user is told and the mail goes without it. `weitere`: files that go
    // with it (the electronic invoice). `versendet` gets the text of "An:" as it was sent.
    TwwMailformular(TFensterliste& fensterliste, TMailKonto konto, TBelegmail mail, QString anlage,
                    QStringList weitere, std::function<void(const QString& an)> versendet);

protected:
    void showEvent(QShowEvent* e) override;
    void tiStartTimer() override;
    void VorDemVersenden() override;
    void Versendet() override;

private:
    TBelegmail mail_;
    QString anlage_;
    QStringList weitere_;
    std::function<void(const QString&)> versendet_;
    bool gefuellt_ = false;
};
