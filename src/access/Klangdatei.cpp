/*
 * Registers a Qt binary resource file under its own root, checks its version entry and indexes its
 * wav entries by lower-case name. Oeffnen does all of this before handing the object out, so a
 * caller's object has a version above 0 and at least one sound. Klang and Namen only read that
 * index. The destructor takes the registration back, and views from Klang end with it.
 */
#include "Klangdatei.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QResource>
#include <atomic>

namespace {
// Each open file gets a root of its own in the resource tree, so that a test can open a
// second file while the first is still registered.
std::atomic<int> naechsteWurzel{1};
} // namespace

std::unique_ptr<TKlangdatei> TKlangdatei::Oeffnen(const QString& pfad, QString* fehler) {
    auto melden = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return nullptr;
    };
    const QFileInfo info(pfad);
    if (!info.isFile())
        return melden(QStringLiteral("Datei %1 nicht gefunden!").arg(pfad));

    std::unique_ptr<TKlangdatei> d(new TKlangdatei);
    d->pfad_ = pfad;
    d->dateigroesse_ = info.size();
    const QString wurzel = QStringLiteral("/tavrion-klaenge-%1").arg(naechsteWurzel++);
    if (!QResource::registerResource(pfad, wurzel))
        return melden(QStringLiteral("Datei %1 ist beschädigt.").arg(pfad));
    // Set only once registration has worked: the destructor takes an empty root to mean there is
    // nothing to unregister. The error returns below drop d and so unregister the file again.
    d->wurzel_ = wurzel;

    const QResource version(QLatin1Char(':') + wurzel + QStringLiteral("/version"));
    bool ok = false;
    // A missing entry leaves ok false and so fails the same check as text that is no number.
    d->version_ = version.isValid() ? version.uncompressedData().trimmed().toInt(&ok) : 0;
    if (!ok || d->version_ <= 0)
        return melden(QStringLiteral("Datei %1 ist beschädigt (keine Version).").arg(pfad));

    const QString ordner = QLatin1Char(':') + wurzel + QStringLiteral("/klaenge");
    QDirIterator it(ordner, QDir::Files);
    while (it.hasNext()) {
        const QString eintrag = it.next();
        const QFileInfo fi(eintrag);
        if (fi.suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0)
            continue;
        const QResource r(eintrag);
        QByteArrayView bild;
        if (r.compressionAlgorithm() == QResource::NoCompression) {
            bild = QByteArrayView(r.data(), r.size());
        } else {
            // The view points into the array's heap data, which stays put when the vector grows
            // and moves its elements.
            d->entpackt_.push_back(r.uncompressedData());
            bild = d->entpackt_.back();
        }
        const QString name = fi.completeBaseName();
        d->klaenge_.insert(name.toLower(), Eintrag{name, bild});
    }
    if (d->klaenge_.isEmpty())
        return melden(QStringLiteral("Datei %1 ist beschädigt (keine Klänge).").arg(pfad));
    return d;
}

TKlangdatei::~TKlangdatei() {
    if (!wurzel_.isEmpty())
        QResource::unregisterResource(pfad_, wurzel_);
}

QByteArrayView TKlangdatei::Klang(const QString& name) const {
    const auto it = klaenge_.constFind(name.toLower());
    return it == klaenge_.cend() ? QByteArrayView() : it->bild;
}

QStringList TKlangdatei::Namen() const {
    QStringList namen;
    namen.reserve(klaenge_.size());
    for (const Eintrag& e : klaenge_)
        namen << e.name;
    namen.sort(Qt::CaseInsensitive);
    return namen;
}
