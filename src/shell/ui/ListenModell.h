#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The rows of a list window: plain texts per column. Modules fill it in their
// ListeFuellen; a screen reader gets the whole row, with column titles, for any cell.
class TListenModell : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SpaltenSetzen(const QStringList& titel);
    void Leeren();
    void ZeileHinzufuegen(QStringList werte);
    void FuellenBeginnen();
    void FuellenBeenden();

    int rowCount(const QModelIndex& p = {}) const override;
    int columnCount(const QModelIndex& p = {}) const override;
    QVariant data(const QModelIndex& i, int rolle) const override;
    QVariant headerData(int abschnitt, Qt::Orientation o, int rolle) const override;

    QString Zeilentext(int zeile) const;
    const QStringList& Zeile(int zeile) const { return zeilen_[static_cast<std::size_t>(zeile)]; }

private:
    QStringList titel_;
    std::vector<QStringList> zeilen_;
    bool imFuellen_ = false;
};
