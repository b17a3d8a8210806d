#include "Synthese.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace synth {
namespace {

constexpr double Pi = std::numbers::pi;
using Funktion = std::function<double(double)>;

std::size_t laenge(double sek) {
    return std::size_t(std::max(0L, std::lround(sek * Rate)));
}

// xorshift64*: the same noise on every build, so the sound file only changes when its
// description does.
class Zufall {
public:
    explicit Zufall(std::uint64_t saat) : s_(saat * 0x9E3779B97F4A7C15ull + 1) {}
    double gleich() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return double((s_ * 2685821657736338717ull) >> 11) / double(1ull << 53);
    }
    double zwischen(double a, double b) { return a + (b - a) * gleich(); }
    double bipolar() { return 2 * gleich() - 1; }

private:
    std::uint64_t s_;
};

void mischen(Puffer& ziel, const Puffer& q, double abSek, double staerke = 1.0) {
    const std::size_t ab = laenge(abSek);
    if (ziel.size() < ab + q.size())
        ziel.resize(ab + q.size(), 0.0f);
    for (std::size_t i = 0; i < q.size(); ++i)
        ziel[ab + i] += float(q[i] * staerke);
}

void huelle(Puffer& p, const Funktion& h) {
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = float(p[i] * h(double(i) / Rate));
}

// Linear rise over `an`, linear fall over the last `ab` seconds of `dauer`.
Funktion trapez(double an, double ab, double dauer) {
    return [=](double t) {
        double h = 1.0;
        if (an > 0 && t < an)
            h = t / an;
        if (ab > 0 && t > dauer - ab)
            h = std::min(h, std::max(0.0, (dauer - t) / ab));
        return h;
    };
}

Funktion abklingen(double an, double tau) {
    return [=](double t) { return (an > 0 && t < an ? t / an : 1.0) * std::exp(-t / tau); };
}

Funktion gleiten(double von, double bis, double dauer) {
    // Exponential glide: pitch moves evenly through the octaves.
    return [=](double t) { return von * std::pow(bis / von, std::clamp(t / dauer, 0.0, 1.0)); };
}

Funktion fest(double f) {
    return [=](double) { return f; };
}

// A part cut off while it still sounds clicks; every building block ends on a short
// half-cosine down to silence.
void ausklingen(Puffer& p, double sek) {
    const std::size_t n = std::min(p.size(), laenge(sek));
    for (std::size_t i = 0; i < n; ++i) {
        const double x = double(i) / double(n); // 0 at the last sample
        p[p.size() - 1 - i] = float(p[p.size() - 1 - i] * 0.5 * (1 - std::cos(Pi * x)));
    }
}

struct Teil {
    double verhaeltnis;
    double staerke;
};

// A tone of partials over a base frequency that may glide, shaped by an envelope.
Puffer ton(double sek, const Funktion& frequenz, const Funktion& h,
           const std::vector<Teil>& teile = {{1, 1}}) {
    Puffer p(laenge(sek));
    double phase = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double t = double(i) / Rate;
        const double f = frequenz(t);
        double s = 0;
        for (const Teil& teil : teile)
            if (f * teil.verhaeltnis < Rate * 0.45)
                s += teil.staerke * std::sin(phase * teil.verhaeltnis);
        p[i] = float(s * h(t));
        phase += 2 * Pi * f / Rate;
    }
    ausklingen(p, 0.005);
    return p;
}

std::vector<Teil> saege(int n, double neigung = 1.0) {
    std::vector<Teil> t;
    for (int k = 1; k <= n; ++k)
        t.push_back({double(k), 1.0 / std::pow(k, neigung)});
    return t;
}

std::vector<Teil> rechteck(int n) {
    std::vector<Teil> t;
    for (int k = 1; k <= n; k += 2)
        t.push_back({double(k), 1.0 / k});
    return t;
}

struct Glockenteil {
    double verhaeltnis;
    double staerke;
    double abklingSek;
};

// A struck, freely ringing body (bell, bar, coin): every partial dies away on its own.
Puffer glocke(double f, double sek, const std::vector<Glockenteil>& teile, double an = 0.0015) {
    Puffer p(laenge(sek));
    for (const Glockenteil& g : teile) {
        const double fg = f * g.verhaeltnis;
        if (fg >= Rate * 0.45)
            continue;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const double t = double(i) / Rate;
            const double a = (t < an ? t / an : 1.0) * std::exp(-t / g.abklingSek);
            p[i] += float(g.staerke * a * std::sin(2 * Pi * fg * t));
        }
    }
    ausklingen(p, std::min(0.05, sek / 4));
    return p;
}

Puffer rauschen(double sek, Zufall& z) {
    Puffer p(laenge(sek));
    for (float& s : p)
        s = float(z.bipolar());
    return p;
}

// Band-pass (constant peak gain) whose centre may move; coefficients follow every 16 samples.
void bandpass(Puffer& p, const Funktion& mitte, double guete) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i % 16 == 0) {
            const double w = 2 * Pi * std::clamp(mitte(double(i) / Rate), 20.0, Rate * 0.45) / Rate;
            const double alpha = std::sin(w) / (2 * guete);
            const double a0 = 1 + alpha;
            b0 = alpha / a0;
            b2 = -alpha / a0;
            a1 = -2 * std::cos(w) / a0;
            a2 = (1 - alpha) / a0;
        }
        const double x = p[i];
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        p[i] = float(y);
    }
}

void tiefpass(Puffer& p, double fc) {
    const double a = 1 - std::exp(-2 * Pi * fc / Rate);
    double y = 0;
    for (float& s : p) {
        y += a * (s - y);
        s = float(y);
    }
}

void hochpass(Puffer& p, double fc) {
    const double a = 1 - std::exp(-2 * Pi * fc / Rate);
    double tief = 0;
    for (float& s : p) {
        tief += a * (s - tief);
        s = float(s - tief);
    }
}

// A short mechanical click: a burst of noise ringing at `mitte` for about `tau` seconds.
Puffer klick(Zufall& z, double mitte, double tau, double guete = 2.5) {
    Puffer p = rauschen(tau * 6, z);
    huelle(p, abklingen(0.0003, tau));
    bandpass(p, fest(mitte), guete);
    ausklingen(p, tau);
    return p;
}

// A dull blow: a low sine that drops in pitch and dies quickly, with a little noise.
Puffer dumpf(Zufall& z, double f, double tau) {
    Puffer p = ton(tau * 6, gleiten(f * 1.4, f, tau), abklingen(0.001, tau));
    Puffer n = rauschen(tau * 3, z);
    huelle(n, abklingen(0.0005, tau / 3));
    tiefpass(n, 900);
    mischen(p, n, 0, 0.5);
    return p;
}

// A brass note: the upper partials come in later than the lower ones, which is most of
// what makes a synthetic horn sound blown rather than switched on.
Puffer blech(double f, double sek, double vibrato = 0.0, double hell = 1.0) {
    Puffer p(laenge(sek));
    const auto h = trapez(0.02, std::min(0.08, sek / 3), sek);
    double phase = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double t = double(i) / Rate;
        const double v = 1 + vibrato * std::min(1.0, t / 0.3) * std::sin(2 * Pi * 5.5 * t);
        const double fi = f * v;
        double s = 0;
        for (int k = 1; k <= 16 && fi * k < Rate * 0.45; ++k) {
            const double einsatz = 1 - std::exp(-t / (0.006 * k));
            s += einsatz * std::pow(1.0 / k, 1.6 - 0.5 * hell) * std::sin(phase * k);
        }
        p[i] = float(s * h(t));
        phase += 2 * Pi * fi / Rate;
    }
    return p;
}

Puffer glockenspiel(double f, double sek) {
    return glocke(f, sek, {{1, 1.0, 0.45}, {2.76, 0.35, 0.12}, {5.40, 0.15, 0.05}});
}

Puffer marimba(double f, double sek) {
    return glocke(f, sek, {{1, 1.0, 0.28}, {3.93, 0.25, 0.05}, {9.8, 0.08, 0.012}}, 0.003);
}

Puffer muenze(Zufall& z, double staerke, double sek) {
    const double f = z.zwischen(2900, 3600);
    Puffer p = glocke(
        f, sek, {{1, 1.0, 0.16}, {1.58, 0.7, 0.10}, {2.31, 0.5, 0.07}, {3.12, 0.3, 0.04}}, 0.0005);
    for (float& s : p)
        s = float(s * staerke);
    return p;
}

double zahl(const QStringList& a, int i, double vorgabe) {
    if (i >= a.size())
        return vorgabe;
    bool ok = false;
    const double w = a[i].toDouble(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("\"%1\" ist keine Zahl").arg(a[i]).toStdString());
    return w;
}

int variante(const QStringList& a, int hoechstens) {
    const int v = int(zahl(a, 0, 1));
    if (v < 1 || v > hoechstens)
        throw std::invalid_argument(
            QStringLiteral("Variante 1 bis %1 erwartet").arg(hoechstens).toStdString());
    return v;
}

// ---- the recipes ---------------------------------------------------------------------

// Low, rough buzz: two detuned saw tones beat against each other.
Puffer summer(const QStringList& a) {
    const double f = zahl(a, 0, 150);
    const double dauer = zahl(a, 1, 0.32);
    const auto h = trapez(0.008, 0.06, dauer);
    Puffer p = ton(dauer, gleiten(f, f * 0.96, dauer), h, saege(24, 0.9));
    mischen(p, ton(dauer, gleiten(f + 3.5, f * 0.96 + 3.5, dauer), h, saege(24, 0.9)), 0, 0.8);
    tiefpass(p, 2600);
    return p;
}

// Something swept away: band-passed noise falling in pitch, with a small "plop" at the
// start (odd variants) or at the end (even variants).
Puffer wisch(const QStringList& a) {
    const int v = variante(a, 5);
    Zufall z(100 + v);
    const double dauer = 0.28 + 0.04 * v;
    Puffer p = rauschen(dauer, z);
    bandpass(p, gleiten(2600 + 280 * v, 320 + 40 * v, dauer), 4.0);
    tiefpass(p, 6000); // soft rather than hissing
    tiefpass(p, 6000);
    huelle(p, [=](double t) { return std::pow(std::sin(Pi * std::min(1.0, t / dauer)), 0.7); });
    const double plopp = 0.11;
    Puffer blip = ton(plopp, gleiten(950 - 60 * v, 220, plopp), trapez(0.003, 0.05, plopp),
                      {{1, 1}, {2, 0.2}});
    mischen(p, blip, v % 2 ? 0.0 : dauer - plopp, 0.45);
    return p;
}

// A run of glockenspiel notes, the frequencies given in order.
Puffer glockenspielLauf(const QStringList& a) {
    if (a.isEmpty())
        throw std::invalid_argument("Tonhöhen fehlen");
    Puffer p;
    for (int i = 0; i < a.size(); ++i) {
        const bool letzter = i + 1 == a.size();
        mischen(p, glockenspiel(zahl(a, i, 0), letzter ? 1.6 : 0.9), 0.09 * i, letzter ? 1.0 : 0.8);
    }
    return p;
}

// Text dropped in: a quick upward "zip" and a tick.
Puffer zipp(const QStringList&) {
    Zufall z(7);
    Puffer p = ton(0.12, gleiten(400, 2400, 0.12), trapez(0.005, 0.03, 0.12),
                   {{1, 1}, {3, 0.11}, {5, 0.04}});
    mischen(p, klick(z, 3500, 0.002), 0.135, 0.7);
    mischen(p, ton(0.05, fest(2400), abklingen(0.002, 0.015)), 0.135, 0.35);
    return p;
}

// Off it flies: noise rushing upwards and away, with a rising whistle under it.
Puffer abflug(const QStringList&) {
    Zufall z(11);
    const double dauer = 0.55;
    Puffer p = rauschen(dauer, z);
    bandpass(p, gleiten(400, 5000, dauer), 3.0);
    const auto bogen = [=](double t) {
        const double x = t / dauer;
        return x < 0.35 ? x / 0.35 : std::pow(std::max(0.0, (1 - x) / 0.65), 1.5);
    };
    huelle(p, bogen);
    mischen(p, ton(dauer, gleiten(600, 1800, dauer), bogen), 0, 0.22);
    return p;
}

// A rubber stamp comes down, then a bright ding: the parcel is on its way.
Puffer stempel(const QStringList&) {
    Zufall z(13);
    Puffer p = dumpf(z, 85, 0.045);
    mischen(p, glocke(1760, 0.45, {{1, 1, 0.3}, {2, 0.25, 0.12}, {3, 0.1, 0.06}}), 0.12, 0.8);
    return p;
}

// Fading out of sight: a gliding tone that drops and dies away.
Puffer ausblenden(const QStringList&) {
    const double dauer = 0.42;
    return ton(dauer, gleiten(880, 330, dauer),
               [=](double t) { return std::min(1.0, t / 0.01) * (1 - t / dauer); },
               {{1, 1}, {2, 0.3}});
}

// Paper crumpled into a ball: dense crackles in noise; variant 2 lands in the bin.
Puffer knuellen(const QStringList& a) {
    const int v = variante(a, 2);
    Zufall z(200 + v);
    const double dauer = v == 1 ? 0.5 : 0.42;
    Puffer p = rauschen(dauer, z);
    hochpass(p, 2500);
    // The crinkle: noise that flickers in strength.
    double stufe = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i % 90 == 0)
            stufe = z.gleich() * z.gleich();
        p[i] *= float(0.25 * stufe);
    }
    double t = 0;
    while (t < dauer - 0.01) {
        const double dichte = std::sin(Pi * t / dauer); // most crackles in the middle
        Puffer k = klick(z, z.zwischen(1800, 6500), z.zwischen(0.0008, 0.004), 1.5);
        mischen(p, k, t, z.zwischen(0.2, 1.0) * (0.3 + 0.7 * dichte));
        t += z.zwischen(0.004, 0.03) / (0.3 + dichte);
    }
    huelle(p, trapez(0.02, 0.08, dauer));
    if (v == 2)
        mischen(p, dumpf(z, 95, 0.05), dauer + 0.03, 1.2);
    return p;
}

// Two low, hollow knocks on the same pitch: locked, not for you.
Puffer verneinung(const QStringList&) {
    Puffer p;
    for (int i = 0; i < 2; ++i)
        mischen(p, ton(0.13, fest(330), abklingen(0.004, 0.05), rechteck(9)), 0.17 * i);
    tiefpass(p, 1800);
    return p;
}

// A cash register: key clack, drawer rattle, and the "ka-ching" of its bell.
Puffer kasse(const QStringList&) {
    Zufall z(17);
    Puffer p = klick(z, 2000, 0.006);
    for (int i = 0; i < 6; ++i)
        mischen(p, klick(z, z.zwischen(2500, 4500), 0.0015), 0.05 + 0.02 * i, 0.35);
    const std::vector<Glockenteil> bell = {
        {1, 1.0, 0.5}, {2.0, 0.5, 0.25}, {2.92, 0.3, 0.15}, {4.1, 0.2, 0.08}};
    mischen(p, glocke(2093, 0.8, bell), 0.12, 0.9);
    mischen(p, glocke(2637, 0.6, bell), 0.16, 0.5);
    return p;
}

// Coins dropped on a counter, the last one ringing out.
Puffer muenzen(const QStringList& a) {
    const int n = int(zahl(a, 0, 3));
    if (n < 1 || n > 8)
        throw std::invalid_argument("1 bis 8 Münzen");
    Zufall z(19);
    Puffer p;
    double t = 0;
    for (int i = 0; i < n; ++i) {
        const bool letzte = i + 1 == n;
        mischen(p, muenze(z, letzte ? 1.0 : 0.6, letzte ? 0.45 : 0.2), t);
        t += z.zwischen(0.07, 0.12);
    }
    return p;
}

// Money sent off: a short swish, then two rising marimba notes.
Puffer ueberweisung(const QStringList&) {
    Zufall z(23);
    Puffer p = rauschen(0.2, z);
    bandpass(p, gleiten(1000, 3200, 0.2), 2.5);
    huelle(p, [](double t) { return std::sin(Pi * std::min(1.0, t / 0.2)); });
    for (float& s : p)
        s *= 0.5f;
    mischen(p, marimba(659.25, 0.35), 0.15);
    mischen(p, marimba(880.0, 0.5), 0.30);
    return p;
}

// Fanfares. The small one: ta-ta-ta-taaa up a major chord; the big one: a longer call
// that ends on a full chord with a timpani roll and a cymbal.
Puffer fanfare(const QStringList& a) {
    if (a.value(0) != QLatin1String("klein") && a.value(0) != QLatin1String("gross"))
        throw std::invalid_argument("fanfare klein oder fanfare gross");
    Zufall z(29);
    Puffer p;
    if (a[0] == QLatin1String("klein")) {
        const double noten[] = {392.0, 523.25, 659.25};
        for (int i = 0; i < 3; ++i)
            mischen(p, blech(noten[i], 0.12), 0.12 * i, 0.8);
        for (double f : {523.25, 659.25, 783.99})
            mischen(p, blech(f, 0.6, 0.006), 0.36, 0.5);
        return p;
    }
    struct Note {
        double f, ab, dauer;
    };
    const Note lauf[] = {{392.0, 0.0, 0.1},   {392.0, 0.12, 0.1}, {392.0, 0.24, 0.1},
                         {523.25, 0.36, 0.3}, {392.0, 0.7, 0.14}, {523.25, 0.86, 0.14},
                         {659.25, 1.02, 0.14}};
    for (const Note& n : lauf) {
        mischen(p, blech(n.f, n.dauer, 0, 1.2), n.ab, 0.8);
        mischen(p, blech(n.f / 2, n.dauer, 0, 0.8), n.ab, 0.35);
    }
    const double schluss = 1.2;
    const double lang = 1.2;
    for (double f : {130.81, 196.0, 261.63, 329.63, 392.0, 523.25})
        mischen(p, blech(f, lang, 0.006, 1.2), schluss, 0.35);
    // Timpani roll: quick soft strokes on a low drum, growing towards the end.
    for (double t = 0; t < lang - 0.15; t += 0.055)
        mischen(p, dumpf(z, 65, 0.06), schluss + t, 0.3 + 0.5 * t / lang);
    Puffer becken = rauschen(1.3, z);
    hochpass(becken, 5000);
    huelle(becken, abklingen(0.002, 0.35));
    mischen(p, becken, schluss, 0.5);
    return p;
}

// A dot-matrix print head rattles twice, then a soft ding: the text is ready.
Puffer drucker(const QStringList&) {
    Zufall z(31);
    Puffer p;
    for (int zug = 0; zug < 2; ++zug)
        for (double t = 0; t < 0.17; t += 1.0 / 120)
            mischen(p, klick(z, 3000, 0.0008, 1.5), 0.24 * zug + t, z.zwischen(0.5, 1.0));
    mischen(p, glockenspiel(1568, 0.5), 0.5, 1.2);
    return p;
}

// Paper sliding a line on: a soft swish and one tick of the feed.
Puffer papiervorschub(const QStringList&) {
    Zufall z(37);
    Puffer p = rauschen(0.2, z);
    bandpass(p, gleiten(2000, 4000, 0.2), 1.5);
    huelle(p, [](double t) { return std::sin(Pi * std::min(1.0, t / 0.2)); });
    for (float& s : p)
        s *= 0.5f;
    mischen(p, klick(z, 4000, 0.0015), 0.09, 0.6);
    return p;
}

// A hummed "uh-oh": two vowel-like notes, the second lower and falling.
Puffer ohoh(const QStringList&) {
    // Partials weighted like an "o" (formants near 500 and 900 Hz).
    auto vokal = [](double f) {
        std::vector<Teil> t;
        for (int k = 1; k <= 12; ++k) {
            const double fk = f * k;
            const double w = std::exp(-std::pow((fk - 500) / 250, 2)) +
                             0.6 * std::exp(-std::pow((fk - 900) / 300, 2)) + 0.05;
            t.push_back({double(k), w});
        }
        return t;
    };
    Puffer p = ton(0.16, gleiten(440, 466, 0.16), trapez(0.02, 0.04, 0.16), vokal(450));
    mischen(p, ton(0.3, gleiten(349, 311, 0.3), trapez(0.02, 0.12, 0.3), vokal(330)), 0.2);
    return p;
}

// Switched off: a tiny click and two falling blips.
Puffer ausschalten(const QStringList&) {
    Zufall z(41);
    Puffer p = klick(z, 3000, 0.001);
    for (float& s : p)
        s *= 0.5f;
    mischen(p, ton(0.07, fest(987.77), trapez(0.004, 0.03, 0.07)), 0.02);
    mischen(p, ton(0.11, fest(659.25), trapez(0.004, 0.06, 0.11)), 0.12);
    return p;
}

// Two things at the same time: a tritone clashing in short bursts.
Puffer konflikt(const QStringList&) {
    Puffer p;
    const double ab[] = {0.0, 0.14, 0.28};
    for (double t : ab)
        for (double f : {523.25, 739.99})
            mischen(p, ton(0.09, fest(f), trapez(0.004, 0.02, 0.09), rechteck(7)), t, 0.5);
    for (double f : {523.25, 739.99})
        mischen(p, ton(0.28, fest(f), trapez(0.004, 0.1, 0.28), rechteck(7)), 0.42, 0.5);
    tiefpass(p, 3000);
    return p;
}

// An alarm clock: a hammer rattling between two bells, then a pause. The sound loops, so
// it starts and ends in silence.
Puffer wecker(const QStringList&) {
    Puffer p(laenge(1.05));
    const std::vector<Glockenteil> teile = {{1, 1.0, 0.09}, {2.31, 0.5, 0.05}, {3.9, 0.3, 0.03}};
    const Puffer links = glocke(2100, 0.3, teile, 0.0005);
    const Puffer rechts = glocke(2260, 0.3, teile, 0.0005);
    int i = 0;
    for (double t = 0.005; t < 0.68; t += 1.0 / 28, ++i)
        mischen(p, i % 2 ? rechts : links, t, 0.6);
    p.resize(laenge(1.05));
    huelle(p, trapez(0.0, 0.05, 1.05));
    return p;
}

// Something frying: hiss with crackling fat.
Puffer brutzeln(const QStringList&) {
    Zufall z(43);
    const double dauer = 1.4;
    Puffer p = rauschen(dauer, z);
    hochpass(p, 3000);
    for (float& s : p)
        s *= 0.3f;
    for (double t = 0; t < dauer; t += z.zwischen(0.002, 0.03))
        mischen(p, klick(z, z.zwischen(2500, 8000), z.zwischen(0.0005, 0.002), 1.2), t,
                z.gleich() * z.gleich());
    for (int i = 0; i < 5; ++i)
        mischen(p, klick(z, z.zwischen(700, 1400), 0.004, 2.0), z.zwischen(0.1, dauer - 0.2), 0.8);
    p.resize(laenge(dauer));
    tiefpass(p, 9000);
    huelle(p, trapez(0.12, 0.35, dauer));
    return p;
}

// A factory siren: rises, holds, falls.
Puffer sirene(const QStringList&) {
    const double dauer = 2.1;
    const auto frequenz = [](double t) {
        if (t < 0.8)
            return 150 + 550 * (1 - std::exp(-t / 0.25));
        if (t < 1.3)
            return 150 + 550 * (1 - std::exp(-0.8 / 0.25));
        return 200 + (150 + 550 * (1 - std::exp(-0.8 / 0.25)) - 200) * std::exp(-(t - 1.3) / 0.3);
    };
    return ton(dauer, frequenz, trapez(0.3, 0.5, dauer), {{1, 1}, {2, 0.5}, {3, 0.3}, {4, 0.1}});
}

// The two-tone horn of an emergency vehicle, twice.
Puffer martinshorn(const QStringList&) {
    Puffer p;
    for (int i = 0; i < 4; ++i)
        mischen(p, ton(0.36, fest(i % 2 ? 585 : 440), trapez(0.01, 0.02, 0.36), saege(10, 1.3)),
                0.35 * i);
    bandpass(p, fest(1100), 0.7);
    return p;
}

// A sad trombone sliding down, the last note wobbling.
Puffer posaune(const QStringList&) {
    Puffer p;
    const double noten[] = {293.66, 277.18, 261.63};
    for (int i = 0; i < 3; ++i)
        mischen(p, blech(noten[i], 0.36, 0, 0.6), 0.38 * i);
    Puffer letzte = blech(246.94, 1.1, 0.025, 0.6);
    mischen(p, letzte, 1.14);
    tiefpass(p, 2200);
    return p;
}

// A bright vibraphone call for the trade fair.
Puffer jingle(const QStringList&) {
    struct Note {
        double f, ab;
    };
    const Note noten[] = {{523.25, 0.0},  {659.25, 0.12}, {783.99, 0.24},
                          {1046.5, 0.36}, {783.99, 0.6},  {1046.5, 0.72}};
    Puffer p;
    for (const Note& n : noten) {
        Puffer v = glocke(n.f, 0.9, {{1, 1.0, 0.7}, {4.0, 0.2, 0.15}, {10.0, 0.05, 0.03}}, 0.002);
        huelle(v, [](double t) { return 1 + 0.25 * std::sin(2 * Pi * 5.5 * t); });
        mischen(p, v, n.ab, 0.7);
    }
    return p;
}

// Typewriter sounds. A key: the click of the key, the type bar striking the platen, the
// key coming back up. The variants differ in pitch and timing, so that typing does not
// sound like a machine gun.
Puffer taste(const QStringList& a) {
    const int v = variante(a, 5);
    Zufall z(300 + v);
    Puffer p = klick(z, 4500, 0.0007);
    for (float& s : p)
        s *= 0.5f;
    const double schlag = 0.012 + 0.002 * v;
    mischen(p, klick(z, 1500 + 250 * v, 0.005, 3.0), schlag);
    mischen(p, ton(0.08, fest(170 + 15 * v), abklingen(0.0005, 0.018)), schlag, 0.4);
    mischen(p, klick(z, 3500, 0.0006), 0.05 + 0.003 * v, 0.15);
    return p;
}

Puffer leertaste(const QStringList&) {
    Zufall z(401);
    Puffer p = klick(z, 900, 0.01, 2.0);
    mischen(p, ton(0.15, fest(120), abklingen(0.001, 0.035)), 0, 0.5);
    mischen(p, klick(z, 5000, 0.0006), 0.035, 0.3);
    return p;
}

Puffer ruecktaste(const QStringList&) {
    Zufall z(402);
    Puffer p = klick(z, 3500, 0.0008);
    for (float& s : p)
        s *= 0.5f;
    mischen(p, klick(z, 4500, 0.001), 0.02, 0.6);
    mischen(p, klick(z, 4200, 0.001), 0.035, 0.5);
    mischen(p, dumpf(z, 300, 0.012), 0.045, 0.6);
    return p;
}

// The carriage flung back: the lever, the escapement zipping past, the hard stop.
Puffer wagenruecklauf(const QStringList&) {
    Zufall z(403);
    Puffer p = klick(z, 2500, 0.003);
    const double lauf = 0.4;
    double t = 0.04;
    while (t < 0.04 + lauf) {
        const double x = (t - 0.04) / lauf;
        mischen(p, klick(z, z.zwischen(3500, 4500), 0.0008), t, 0.5);
        t += 0.012 + 0.02 * std::pow(2 * x - 1, 2); // fast in the middle of the run
    }
    Puffer reiben = rauschen(lauf, z);
    bandpass(reiben, fest(1200), 1.0);
    huelle(reiben, [=](double s) { return 0.15 * std::sin(Pi * s / lauf); });
    mischen(p, reiben, 0.04);
    mischen(p, dumpf(z, 150, 0.03), 0.04 + lauf, 1.0);
    mischen(p, klick(z, 1200, 0.006), 0.04 + lauf, 0.8);
    return p;
}

Puffer zeilenschaltung(const QStringList&) {
    Zufall z(404);
    Puffer p = klick(z, 3000, 0.0015);
    mischen(p, klick(z, 3200, 0.0015), 0.04, 0.9);
    mischen(p, dumpf(z, 220, 0.015), 0.06, 0.5);
    return p;
}

// The sheet pulled out of the machine: a fast rattle of the platen, then paper sliding.
Puffer papierRaus(const QStringList&) {
    Zufall z(405);
    Puffer p;
    for (double t = 0; t < 0.25; t += 0.0085)
        mischen(p, klick(z, z.zwischen(3000, 4000), 0.0007), t, 0.5);
    Puffer papier = rauschen(0.35, z);
    bandpass(papier, gleiten(1500, 4000, 0.35), 1.5);
    huelle(papier, [](double t) { return std::sin(Pi * std::min(1.0, t / 0.35)); });
    mischen(p, papier, 0.2, 0.7);
    return p;
}

// The little bell near the end of the line.
Puffer klingel(const QStringList&) {
    Zufall z(406);
    Puffer p = glocke(2200, 1.0,
                      {{1, 1.0, 0.35}, {2.02, 0.3, 0.2}, {2.93, 0.25, 0.12}, {4.1, 0.15, 0.06}});
    mischen(p, klick(z, 5000, 0.0005), 0, 0.3);
    return p;
}

// A sheet fed in: paper sliding, the platen knob turned a few notches, the bail snapping.
Puffer einspannen(const QStringList&) {
    Zufall z(407);
    Puffer p = rauschen(0.25, z);
    bandpass(p, gleiten(3000, 1500, 0.25), 1.5);
    huelle(p, [](double t) { return 0.6 * std::sin(Pi * std::min(1.0, t / 0.25)); });
    for (int i = 0; i < 6; ++i)
        mischen(p, klick(z, 2800 + 150 * i, 0.0012), 0.28 + 0.045 * i, 0.6);
    mischen(p, klick(z, 1800, 0.004), 0.6, 0.9);
    mischen(p, dumpf(z, 200, 0.015), 0.6, 0.5);
    return p;
}

using RezeptFunktion = Puffer (*)(const QStringList&);

const QHash<QString, RezeptFunktion>& rezepte() {
    static const QHash<QString, RezeptFunktion> r = {
        {QStringLiteral("summer"), summer},
        {QStringLiteral("wisch"), wisch},
        {QStringLiteral("glockenspiel"), glockenspielLauf},
        {QStringLiteral("zipp"), zipp},
        {QStringLiteral("abflug"), abflug},
        {QStringLiteral("stempel"), stempel},
        {QStringLiteral("ausblenden"), ausblenden},
        {QStringLiteral("knuellen"), knuellen},
        {QStringLiteral("verneinung"), verneinung},
        {QStringLiteral("kasse"), kasse},
        {QStringLiteral("muenzen"), muenzen},
        {QStringLiteral("ueberweisung"), ueberweisung},
        {QStringLiteral("fanfare"), fanfare},
        {QStringLiteral("drucker"), drucker},
        {QStringLiteral("papiervorschub"), papiervorschub},
        {QStringLiteral("ohoh"), ohoh},
        {QStringLiteral("ausschalten"), ausschalten},
        {QStringLiteral("konflikt"), konflikt},
        {QStringLiteral("wecker"), wecker},
        {QStringLiteral("brutzeln"), brutzeln},
        {QStringLiteral("sirene"), sirene},
        {QStringLiteral("martinshorn"), martinshorn},
        {QStringLiteral("posaune"), posaune},
        {QStringLiteral("jingle"), jingle},
        {QStringLiteral("taste"), taste},
        {QStringLiteral("leertaste"), leertaste},
        {QStringLiteral("ruecktaste"), ruecktaste},
        {QStringLiteral("wagenruecklauf"), wagenruecklauf},
        {QStringLiteral("zeilenschaltung"), zeilenschaltung},
        {QStringLiteral("papierraus"), papierRaus},
        {QStringLiteral("klingel"), klingel},
        {QStringLiteral("einspannen"), einspannen},
    };
    return r;
}

} // namespace

Puffer Rezept(const QString& rezept, const QStringList& argumente) {
    const RezeptFunktion f = rezepte().value(rezept);
    if (!f)
        throw std::invalid_argument(
            QStringLiteral("unbekanntes Rezept \"%1\"").arg(rezept).toStdString());
    Puffer p = f(argumente);
    if (p.empty())
        throw std::invalid_argument("das Rezept ergibt keinen Klang");
    return p;
}

QStringList Rezepte() {
    QStringList r = rezepte().keys();
    r.sort();
    return r;
}

std::vector<std::int16_t> Fertigstellen(Puffer p) {
    hochpass(p, 20);
    // 2 ms in, 8 ms out: short enough to keep the attack of a click, long enough that no
    // sound starts or stops with a jump.
    const double dauer = double(p.size()) / Rate;
    huelle(p, trapez(0.002, 0.008, dauer));

    const std::size_t fenster = laenge(0.05);
    const std::size_t schritt = laenge(0.01);
    double lautesteQuadrate = 0;
    for (std::size_t ab = 0; ab == 0 || ab + fenster <= p.size(); ab += schritt) {
        const std::size_t bis = std::min(p.size(), ab + fenster);
        double summe = 0;
        for (std::size_t i = ab; i < bis; ++i)
            summe += double(p[i]) * p[i];
        lautesteQuadrate = std::max(lautesteQuadrate, summe / double(fenster));
        if (bis == p.size())
            break;
    }
    float spitze = 0;
    for (float s : p)
        spitze = std::max(spitze, std::abs(s));
    const double ziel = std::pow(10.0, -16.0 / 20); // loudest 50 ms at -16 dBFS RMS
    const double decke = std::pow(10.0, -1.0 / 20); // peaks at most -1 dBFS
    double faktor = lautesteQuadrate > 0 ? ziel / std::sqrt(lautesteQuadrate) : 1.0;
    if (spitze * faktor > decke)
        faktor = spitze > 0 ? decke / spitze : 1.0;

    std::vector<std::int16_t> aus(p.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        aus[i] = std::int16_t(std::lround(std::clamp(p[i] * faktor, -1.0, 1.0) * 32767));
    return aus;
}

} // namespace synth
