#pragma once

#include "Sound.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// One call that reached the output.
struct TKlangAufruf {
    QString name; // as the caller spelled it; empty for a tone image
    bool loop = false;
    bool warten = false;
    TKanal kanal = 0; // the handle the caller got
    QByteArray bild;  // the image of a tone (TStatussound), else empty
};

// A sound output for tests: while it lives it is the current output and records every
// play and stop instead of sounding; it puts the previous output back when it goes.
//   TKlangProtokoll klang;
//   QTest::keyClick(fenster, Qt::Key_Delete);
//   EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
// The user's Tonsignale switch acts before the output, so a silenced user leaves no entry.
class TKlangProtokoll final : public ISoundAusgabe {
public:
    TKlangProtokoll();
    ~TKlangProtokoll() override;
    TKlangProtokoll(const TKlangProtokoll&) = delete;
    TKlangProtokoll& operator=(const TKlangProtokoll&) = delete;

    TKanal Abspielen(const QString& name, bool loop, bool warten) override;
    TKanal BildAbspielen(const QByteArray& bild) override;
    void Stoppen(TKanal kanal) override;

    // The catalogue names played, in order (tone images left out).
    QStringList namen() const;
    const std::vector<TKlangAufruf>& eintraege() const { return eintraege_; }
    // The handles stopped, in order, as the callers passed them.
    const std::vector<TKanal>& gestoppt() const { return gestoppt_; }
    void leeren();

private:
    ISoundAusgabe* vorher_;
    TKanal letzter_ = 0;
    std::vector<TKlangAufruf> eintraege_;
    std::vector<TKanal> gestoppt_;
};
