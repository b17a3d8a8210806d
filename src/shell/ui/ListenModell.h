#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <vector>

// The rows of a list window: plain texts per column, and the number of the record each
// row shows. Modules fill it in their ListeFuellen. A screen reader gets each cell with
// its column title; it reads the cells of the current row together, so the row is heard
// once.
class TListenModell : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SpaltenSetzen(const QStringList& titel);
    void Leeren();
    void ZeileHinzufuegen(std::int32_t nummer, QStringList werte);
    // One row in or out, outside a fill; the view keeps its selection and scroll position.
    void ZeileEinfuegen(int zeile, std::int32_t nummer, QStringList werte);
    void ZeileEntfernen(int zeile);
    void FuellenBeginnen();
    void FuellenBeenden();

    int rowCount(const QModelIndex& p = {}) const override;
    int columnCount(const QModelIndex& p = {}) const override;
    QVariant data(const QModelIndex& i, int rolle) const override;
    QVariant headerData(int abschnitt, Qt::Orientation o, int rolle) const override;

    // What a screen reader says for one cell: "Titel: Wert"; the value alone under a blank
    // title, nothing for a blank value.
    static QString Zelltext(const QString& titel, const QString& wert);
    const QStringList& Zeile(int zeile) const { return zeilen_[static_cast<std::size_t>(zeile)]; }
    // The record number of a row; -1 for a row that is not there.
    std::int32_t Nummer(int zeile) const;
    // The row that shows the record with this number; -1 for none.
    int ZeileVon(std::int32_t nummer) const;

private:
    QStringList titel_;
    std::vector<QStringList> zeilen_;
    std::vector<std::int32_t> nummern_;
    bool imFuellen_ = false;
};
