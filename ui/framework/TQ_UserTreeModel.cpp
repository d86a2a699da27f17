/*
 * Only hands its arguments to TreeModel, which does the work.
 */
#include "TQ_UserTreeModel.h"

TQ_UserTreeModel::TQ_UserTreeModel(const QStringList &headers, const QString &data, QObject *parent)
    : TreeModel(headers, data, parent)
{
}
