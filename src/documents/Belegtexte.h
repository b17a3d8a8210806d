#pragma once

#include "Belegdaten.h"
#include "Briefbogen.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The wording that the letter, the plain text and the electronic invoice share: each
// piece is computed once here, so the layouts differ only in how they set it.
namespace Belegtexte {

// "01.03.2015"; empty for a date that is not set.
QString Datumstext(double tage);
QString Datumstext(const QDate& d);

// Line by line: "Anrede", "Titel Vorname Nachname", "Zusatz", "Kontaktperson",
// "Postfach …", "Straße", "Plz Ort" (the post-office box's code when it has one); empty
// parts are left out.
QStringList Empfaenger(const AdresseSatz& a);

// The bank blocks the document's payment kind asks for: none for "Bar Kasse", account 1
// for Konto 0 or 1, account 2 for Konto 0 or 2, each only when it has an internal name.
std::vector<TRBank> Bankbloecke(const TBelegdaten& d, const TBriefbogen& b);

// The kind's introduction: "Briefanrede" and a blank line before the print text for
// quotes and order confirmations; nothing when the print text is empty.
QStringList Einleitung(const TBelegdaten& d, const TBriefbogen& b);

// Where the law asks for a date of delivery or service (invoices and cancellations).
bool IstRechnung(std::uint8_t art);
// The invoice's line about the date of delivery: empty when the "Liefertermin:" line of
// the heading shows it, else "Leistungsdatum entspricht Rechnungsdatum".
QString Leistungsdatum(const TBelegdaten& d);
// The seller's tax numbers as label and value: "USt-IdNr.:" and/or "Steuernummer:".
std::vector<std::pair<QString, QString>> Steuernummern(const TFirma& f);
// The seller's name and address in one line, and the tax numbers in one line, for the
// foot of the letter; empty lines are left out.
QStringList Firmenangaben(const TFirma& f);

// The VAT lines of the totals: "zzgl. 19% MwSt auf 100,00 €:" and the tax, one per rate.
std::vector<std::pair<QString, QString>> Steuerzeilen(const TBelegsummen& s);

// The country code (ISO 3166 alpha-2) of an address's "Land" field: "D", "DE", "DEU" and
// an empty field give "DE"; an unknown value is returned in upper case as it stands.
QString LandIso(const QString& land);
bool IstEuLand(const QString& iso);
// A document without VAT: why the customer is not charged any, by where the customer
// lives: a German customer (tax-exempt turnover), a customer in another EU country
// (intra-Community supply), a customer outside the EU (export).
enum class TBefreiung { Inland, EuLieferung, Ausfuhr };
TBefreiung BefreiungFuer(const AdresseSatz& kunde);
QString Befreiungstext(TBefreiung b);

// Step by step the payment terms, offer and closing lines after the totals (without
// the greeting): an empty string is a blank line.
QStringList Schlusszeilen(const TBelegdaten& d, const TBriefbogen& b);
// "Mit freundlichen Grüßen", blank, the responsible user's name.
QStringList Gruss(const TBelegdaten& d);

// The early-payment amount: gross minus the discount, the discount rounded to the cent
// with ties to even.
std::int64_t SkontoBetrag(std::int64_t brutto, int prozent);

} // namespace Belegtexte

// The plain-text rendering of a document, for mail and for reading on a Braille display:
// lines joined with "\r\n" as the mail body takes them.
QString BelegText(const TBelegdaten& d, const TBriefbogen& b);
