// A TreeModel under a class name of its own.
#pragma once

#include "TreeModel.h"

class TQ_UserTreeModel : public TreeModel {
    Q_OBJECT
public:
    TQ_UserTreeModel(const QStringList &headers, const QString &data, QObject *parent = nullptr);
};
