#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

// The file of sounds beside the program (a Qt binary resource file made by the sound
// generator): one complete WAVE image per catalogue name, and a version entry for the
// update check. The file is mapped, not read: the images are played from the mapping and
// stay valid as long as this object lives.
class TKlangdatei {
public:
    static constexpr const char* Dateiname = "TavrionKlaenge.rcc";

    // nullptr and a German text for the user when the file is missing or damaged.
    static std::unique_ptr<TKlangdatei> Oeffnen(const QString& pfad, QString* fehler);
    ~TKlangdatei();
    TKlangdatei(const TKlangdatei&) = delete;
    TKlangdatei& operator=(const TKlangdatei&) = delete;

    // The image of a sound, without regard to the case of the name; empty when missing.
    QByteArrayView Klang(const QString& name) const;
    int Version() const { return version_; }
    // The names as the file spells them.
    QStringList Namen() const;
    const QString& Pfad() const { return pfad_; }
    qint64 Dateigroesse() const { return dateigroesse_; }

private:
    TKlangdatei() = default;

    QString pfad_;
    QString wurzel_;
    int version_ = 0;
    qint64 dateigroesse_ = 0;
    struct Eintrag {
        QString name;
        QByteArrayView bild;
    };
    QHash<QString, Eintrag> klaenge_; // key: name in lower case
    // Images the file holds compressed; a file made by our generator has none.
    std::vector<QByteArray> entpackt_;
};
