#pragma once
// What the browsing lists share: a flat list model whose row count QML can bind to (`count`),
// and a reset that announces a changed count.

#include <QAbstractListModel>
#include <QQmlEngine>

class CountedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    virtual int count() const = 0;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }

signals:
    void countChanged();

protected:
    // Runs `change` (which replaces the rows) inside a model reset.
    template <typename Change> void resetRows(Change change)
    {
        const int before = count();
        beginResetModel();
        change();
        endResetModel();
        if (count() != before)
            emit countChanged();
    }
    // Whether `index` is a row of this flat list.
    bool isRow(const QModelIndex &index) const
    {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
    }
};
