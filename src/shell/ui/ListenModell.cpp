/*
 * Holds the rows of a flat table, with the texts in zeilen_ and the record numbers in nummern_,
 * and serves them to a Qt view. Both vectors change together, so that one index means the same row
 * in each. Rows arrive either in bulk between FuellenBeginnen and FuellenBeenden, inside one model
 * reset, or singly with an insert or remove notice for the view. Besides the display text, the
 * model answers a spoken form of each cell for screen readers.
 */
#include "ListenModell.h"

#include <algorithm>

// Drops the rows too, since their values were laid out for the old titles. It opens a reset of its
// own and therefore does not belong inside a fill.
void TListenModell::SpaltenSetzen(const QStringList& titel) {
    beginResetModel();
    titel_ = titel;
    zeilen_.clear();
    nummern_.clear();
    endResetModel();
}

void TListenModell::Leeren() {
    // During a fill the reset is already open, and a second one must not be nested in it.
    if (imFuellen_) {
        zeilen_.clear();
        nummern_.clear();
        return;
    }
    beginResetModel();
    zeilen_.clear();
    nummern_.clear();
    endResetModel();
}

// Each call needs its FuellenBeenden, even when filling fails: until then the view is not told
// about the new rows.
void TListenModell::FuellenBeginnen() {
    beginResetModel();
    imFuellen_ = true;
    zeilen_.clear();
    nummern_.clear();
}

void TListenModell::FuellenBeenden() {
    imFuellen_ = false;
    endResetModel();
}

// Inside a fill the row is only stored, as the closing reset makes the view read everything anew.
// Outside, the view is told of one new row at the end, hence n as both first and last.
void TListenModell::ZeileHinzufuegen(std::int32_t nummer, QStringList werte) {
    if (imFuellen_) {
        zeilen_.push_back(std::move(werte));
        nummern_.push_back(nummer);
        return;
    }
    const int n = static_cast<int>(zeilen_.size());
    beginInsertRows({}, n, n);
    zeilen_.push_back(std::move(werte));
    nummern_.push_back(nummer);
    endInsertRows();
}

void TListenModell::ZeileEinfuegen(int zeile, std::int32_t nummer, QStringList werte) {
    // With three rows, position 7 becomes 3 and appends, -1 becomes 0. There is no branch for a
    // running fill, so this is for use outside one.
    zeile = std::clamp(zeile, 0, rowCount());
    beginInsertRows({}, zeile, zeile);
    zeilen_.insert(zeilen_.begin() + zeile, std::move(werte));
    nummern_.insert(nummern_.begin() + zeile, nummer);
    endInsertRows();
}

// A row out of range is ignored. ZeilenNachziehen relies on this when it passes on the -1 that
// ZeileVon gives for a number not in the list.
void TListenModell::ZeileEntfernen(int zeile) {
    if (zeile < 0 || zeile >= rowCount())
        return;
    beginRemoveRows({}, zeile, zeile);
    zeilen_.erase(zeilen_.begin() + zeile);
    nummern_.erase(nummern_.begin() + zeile);
    endRemoveRows();
}

std::int32_t TListenModell::Nummer(int zeile) const {
    if (zeile < 0 || zeile >= static_cast<int>(nummern_.size()))
        return -1;
    return nummern_[static_cast<std::size_t>(zeile)];
}

// Searches from the top, so the first row wins if a number occurs twice.
int TListenModell::ZeileVon(std::int32_t nummer) const {
    for (std::size_t z = 0; z < nummern_.size(); ++z) {
        if (nummern_[z] == nummer)
            return static_cast<int>(z);
    }
    return -1;
}

int TListenModell::rowCount(const QModelIndex& p) const {
    return p.isValid() ? 0 : static_cast<int>(zeilen_.size());
}

int TListenModell::columnCount(const QModelIndex& p) const {
    return p.isValid() ? 0 : static_cast<int>(titel_.size());
}

// Title "Ort" and value " Ulm " give "Ort: Ulm"; under a blank title only "Ulm" remains, and a
// blank value gives an empty string whatever the title.
QString TListenModell::Zelltext(const QString& titel, const QString& wert) {
    if (wert.trimmed().isEmpty())
        return {};
    const QString t = titel.trimmed();
    return t.isEmpty() ? wert.trimmed() : t + QStringLiteral(": ") + wert.trimmed();
}

QVariant TListenModell::data(const QModelIndex& i, int rolle) const {
    if (!i.isValid() || i.row() >= rowCount() || i.column() >= columnCount())
        return {};
    const QStringList& z = zeilen_[static_cast<std::size_t>(i.row())];
    switch (rolle) {
    case Qt::DisplayRole:
        // A row may carry fewer values than there are columns; the missing cells show as empty.
        return i.column() < z.size() ? z[i.column()] : QString();
    case Qt::AccessibleTextRole:
        // A blank cell answers a blank, not nothing: a screen reader would announce an
        // empty cell as "leer".
        if (i.column() < z.size()) {
            const QString t = Zelltext(i.column() < titel_.size() ? titel_[i.column()] : QString(),
                                       z[i.column()]);
            return t.isEmpty() ? QStringLiteral(" ") : t;
        }
        return QStringLiteral(" ");
    default:
        return {};
    }
}

QVariant TListenModell::headerData(int abschnitt, Qt::Orientation o, int rolle) const {
    if (o == Qt::Horizontal && rolle == Qt::DisplayRole && abschnitt < titel_.size())
        return titel_[abschnitt];
    return {};
}
