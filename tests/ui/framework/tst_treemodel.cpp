// The tree models: the tree an outline text builds, their answers as item
// models, and that their notifications keep attached views consistent,
// checked by Qt's model tester while rows and columns come and go.
#include "ui/framework/TQ_UserTreeModel.h"
#include "ui/framework/TreeModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

using ModelFactory = std::function<TreeModel *(const QStringList &, const QString &)>;
// Needed so a factory can be stored in a test data column: addColumn and QFETCH pass values
// through Qt's meta-type system.
Q_DECLARE_METATYPE(ModelFactory)

namespace {

// One line per row, depth shown by leading dots, columns joined by '|' and
// an invalid value shown as '~'.
void dump(const QAbstractItemModel &model, const QModelIndex &parent, int depth, QStringList &out)
{
    // Both counts are asked again for each parent, so a level's size comes from the model itself
    // and not from the level above.
    for (int r = 0; r < model.rowCount(parent); ++r) {
        QStringList fields;
        for (int c = 0; c < model.columnCount(parent); ++c) {
            const QVariant v = model.index(r, c, parent).data();
            // The tilde keeps a missing value apart from an empty string, which would otherwise
            // both print as nothing.
            fields << (v.isValid() ? v.toString() : QStringLiteral("~"));
        }
        // The top level is depth 0 and gets no dots, so the b1 row of kOutline prints as "..b1|3".
        out << QString(depth, QLatin1Char('.')) + fields.join(QLatin1Char('|'));
        // Descends through column 0 only, as that is the column whose indexes carry children.
        dump(model, model.index(r, 0, parent), depth + 1, out);
    }
}

QStringList dump(const QAbstractItemModel &model)
{
    QStringList out;
    dump(model, QModelIndex(), 0, out);
    return out;
}

// Builds the list on first use and shares it afterwards. The order matters: bothModels() labels
// entries 0 and 1 by position. Each call of a factory returns a new model that the caller owns,
// which is why the tests wrap it in a unique_ptr.
const QList<ModelFactory> &factories()
{
    static const QList<ModelFactory> list{
        [](const QStringList &h, const QString &t) { return new TreeModel(h, t); },
        [](const QStringList &h, const QString &t) -> TreeModel * { return new TQ_UserTreeModel(h, t); }};
    return list;
}

// Two spaces open a level and a tab separates the columns. This gives a with children b and c, b1
// under b, and then d, so there are two top-level rows and two rows under a. The tests below rely
// on these counts and on the values 1 to 5.
const QString kOutline = QStringLiteral("a\t1\n  b\t2\n    b1\t3\n  c\t4\nd\t5\n");

} // namespace

class TreeModelTest : public QObject {
    Q_OBJECT
private slots:
    void outline_data();
    void outline();
    // QtTest pairs a slot with the one of the same name ending in _data and runs the test once per
    // row it adds.
    void answersAsAnItemModel_data() { bothModels(); }
    void answersAsAnItemModel();
    void staysConsistentWhileRowsAndColumnsChange_data() { bothModels(); }
    void staysConsistentWhileRowsAndColumnsChange();
    void removingEveryColumnRemovesEveryRow_data() { bothModels(); }
    void removingEveryColumnRemovesEveryRow();
    void outOfRangeChangesNotifyNothing_data();
    void outOfRangeChangesNotifyNothing();
    void classNames();

private:
    // Kept out of the private slots, since QtTest would otherwise run it as a test of its own.
    static void bothModels();
};

void TreeModelTest::bothModels()
{
    // The column name must match the variable name in QFETCH(ModelFactory, make).
    QTest::addColumn<ModelFactory>("make");
    QTest::newRow("TreeModel") << factories().at(0);
    QTest::newRow("TQ_UserTreeModel") << factories().at(1);
}

void TreeModelTest::outline_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    const QStringList one{QStringLiteral("Name")};
    const QStringList two{QStringLiteral("Name"), QStringLiteral("Value")};
    const QStringList three{QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Note")};
    QTest::newRow("children of the row above")
        << one << QStringLiteral("a\n  b\n  c\nd") << QStringList{"a", ".b", ".c", "d"};
    // The first line has no row above it to belong to, so its indent of 2 opens no level, and b at
    // indent 0 is its sibling.
    QTest::newRow("indented first line stays top-level") << one << QStringLiteral("  a\nb") << QStringList{"a", "b"};
    QTest::newRow("indented first line, deeper second")
        << one << QStringLiteral("  a\n    b") << QStringList{"a", ".b"};
    // The headers fix the width: z would be a third column and is left out.
    QTest::newRow("more fields than headers") << two << QStringLiteral("x\ty\tz") << QStringList{"x|y"};
    // Note exists as a column but has no value in this row, hence the tilde in the expected dump.
    QTest::newRow("fewer fields than headers") << three << QStringLiteral("x\ty") << QStringList{"x|y|~"};
    // The empty field between the two tabs does not hold a place, so y moves up into the second
    // column.
    QTest::newRow("empty fields dropped") << two << QStringLiteral("x\t\ty") << QStringList{"x|y"};
    QTest::newRow("blank and space-only lines") << one << QStringLiteral("a\n\n   \n  b\n\n") << QStringList{"a", ".b"};
    // Only spaces count as indent. The leading tab yields an empty field, which is dropped,
    // leaving b at indent 0.
    QTest::newRow("tabs do not indent") << one << QStringLiteral("a\n\tb") << QStringList{"a", "b"};
    // Here d at indent 2 leaves the level of c and joins b under a, and e at indent 0 returns to
    // the top.
    QTest::newRow("back out two levels") << one << QStringLiteral("a\n  b\n    c\n  d\ne")
                                         << QStringList{"a", ".b", "..c", ".d", "e"};
    // The levels in use are 0 and 4. Indent 2 lies between them, and c goes to the outer one
    // beside a, not under it.
    QTest::newRow("back out to a level never used")
        << one << QStringLiteral("a\n    b\n  c") << QStringList{"a", ".b", "c"};
    QTest::newRow("empty text") << one << QString() << QStringList{};
}

void TreeModelTest::outline()
{
    QFETCH(QStringList, headers);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    // Both models are covered by a loop, as the data rows are already taken by the outlines. A
    // failing QCOMPARE returns at once, so a failure in the first model leaves the second
    // unchecked for that row.
    for (const ModelFactory &make : factories()) {
        std::unique_ptr<TreeModel> model(make(headers, text));
        QCOMPARE(dump(*model), rows);
        // Compared with the headers and not the text, so it also holds for the empty text and for
        // lines with too many or too few fields.
        QCOMPARE(model->columnCount(), headers.size());
    }
}

void TreeModelTest::answersAsAnItemModel()
{
    QFETCH(ModelFactory, make);
    std::unique_ptr<TreeModel> model(make({QStringLiteral("Name"), QStringLiteral("Value")}, kOutline));
    TreeModel &m = *model;

    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    QVERIFY(!m.headerData(1, Qt::Vertical).isValid());
    QVERIFY(!m.headerData(5, Qt::Horizontal).isValid());
    // a row beyond the children
    QVERIFY(!m.index(2, 0).isValid());
    // This index can be kept for the whole test because only values change below. Inserting or
    // removing rows or columns would make it stale.
    const QModelIndex a = m.index(0, 0);
    QCOMPARE(m.data(a, Qt::EditRole).toString(), QStringLiteral("a"));
    QVERIFY(!m.data(a, Qt::ToolTipRole).isValid());
    // a column beyond the count
    QVERIFY(!m.data(m.index(0, 5), Qt::DisplayRole).isValid());
    // only column 0 has children
    QVERIFY(!m.index(0, 0, m.index(0, 1)).isValid());
    // Row a has two children, yet its second cell must report none, or a view could find the same
    // children twice.
    QCOMPARE(m.rowCount(m.index(0, 1)), 0);
    const QModelIndex b1 = m.index(0, 0, m.index(0, 0, a));
    QCOMPARE(b1.data().toString(), QStringLiteral("b1"));
    // Index equality covers row, column, internal id and model, so parent() must rebuild exactly
    // the index that index() gave for a.
    QCOMPARE(b1.parent().parent(), a);
    QVERIFY(!a.parent().isValid());
    QVERIFY(m.flags(a).testFlag(Qt::ItemIsEditable));
    QCOMPARE(m.flags(QModelIndex()), Qt::NoItemFlags);

    // The spies are set up before the refused calls, so the zero counts below prove that a refusal
    // emits nothing.
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy headerChanged(&m, &QAbstractItemModel::headerDataChanged);
    // The display role can be read but not written.
    QVERIFY(!m.setData(a, QStringLiteral("x"), Qt::DisplayRole));
    QVERIFY(!m.setData(m.index(0, 7), QStringLiteral("x")));
    // the headers change through setHeaderData only
    QVERIFY(!m.setData(QModelIndex(), QStringLiteral("x")));
    QCOMPARE(changed.count(), 0);
    QVERIFY(m.setData(m.index(0, 1), QStringLiteral("one")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), m.index(0, 1));
    QCOMPARE(m.index(0, 1).data().toString(), QStringLiteral("one"));

    QVERIFY(!m.setHeaderData(0, Qt::Vertical, QStringLiteral("x")));
    QVERIFY(!m.setHeaderData(0, Qt::Horizontal, QStringLiteral("x"), Qt::DisplayRole));
    // With two columns the last section is 1, so 2 is the first one out of range.
    QVERIFY(!m.setHeaderData(2, Qt::Horizontal, QStringLiteral("x")));
    QCOMPARE(headerChanged.count(), 0);
    QVERIFY(m.setHeaderData(0, Qt::Horizontal, QStringLiteral("Title")));
    QCOMPARE(headerChanged.count(), 1);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Title"));
}

void TreeModelTest::staysConsistentWhileRowsAndColumnsChange()
{
    QFETCH(ModelFactory, make);
    std::unique_ptr<TreeModel> model(make({QStringLiteral("Name"), QStringLiteral("Value")}, kOutline));
    TreeModel &m = *model;
    // Listens to the model's signals and rechecks its structure on each change, reporting a broken
    // rule as a test failure. It is declared after the model and so is destroyed first.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Moves a to row 2 and d to row 3, which is why a is addressed as row 2 below.
    QVERIFY(m.insertRows(0, 2));
    // A position equal to the row count is valid and appends.
    QVERIFY(m.insertRows(m.rowCount(), 1));
    // Goes between b and c, so a now has five children with b still first.
    QVERIFY(m.insertRows(1, 3, m.index(2, 0)));
    QVERIFY(m.setData(m.index(0, 0), QStringLiteral("new")));
    // Splits Name and Value: the headers become Name, two blanks, Value, and old column 1 is now
    // column 3.
    QVERIFY(m.insertColumns(1, 2));
    QCOMPARE(m.columnCount(), 4);
    // every node gained the columns
    QCOMPARE(m.index(0, 3, m.index(2, 0)).data().toString(), QStringLiteral("2"));
    // Appends a fifth column, as position 4 equals the column count.
    QVERIFY(m.insertColumns(4, 1));
    // Takes away Name and the first inserted column, so the second inserted one, with its blank
    // header, becomes column 0.
    QVERIFY(m.removeColumns(0, 2));
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QString());
    // Removes the two rows inserted at the start and brings a back to row 0.
    QVERIFY(m.removeRows(0, 2));
    // Removes b, which still has b1 below it, so a whole subtree goes in one call.
    QVERIFY(m.removeRows(0, 1, m.index(0, 0)));
    QVERIFY(m.removeRows(0, m.rowCount()));
    QCOMPARE(m.rowCount(), 0);
    // An emptied tree must still accept rows, since its columns are still there.
    QVERIFY(m.insertRows(0, 1));
    QCOMPARE(m.rowCount(), 1);
}

void TreeModelTest::removingEveryColumnRemovesEveryRow()
{
    QFETCH(ModelFactory, make);
    std::unique_ptr<TreeModel> model(make({QStringLiteral("Name"), QStringLiteral("Value")}, kOutline));
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QVERIFY(model->removeColumns(1, 1));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(removed.count(), 0);
    // Without columns no row can be shown, so the rows must go too. Both top-level rows are
    // announced in a single rowsRemoved, so attached views do not hold on to them.
    QVERIFY(model->removeColumns(0, 1));
    QCOMPARE(model->columnCount(), 0);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(removed.count(), 1);
}

void TreeModelTest::outOfRangeChangesNotifyNothing_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("underA");
    // The outline has 2 top-level rows, 2 rows under a and 2 columns.
    QTest::newRow("insert rows before the start") << "insertRows" << -1 << 1 << false;
    // Position 2 would still be an append, so 3 is the first invalid one.
    QTest::newRow("insert rows past the end") << "insertRows" << 3 << 1 << false;
    QTest::newRow("insert rows past the end under a") << "insertRows" << 3 << 1 << true;
    QTest::newRow("insert no rows") << "insertRows" << 0 << 0 << false;
    QTest::newRow("remove rows before the start") << "removeRows" << -1 << 1 << false;
    QTest::newRow("remove more rows than there are") << "removeRows" << 1 << 2 << false;
    QTest::newRow("remove more rows than there are under a") << "removeRows" << 0 << 3 << true;
    QTest::newRow("remove no rows") << "removeRows" << 0 << 0 << false;
    // The sum 1 + -1 is 0, which is within range, so a check on the end position alone would let
    // this through.
    QTest::newRow("remove a negative count") << "removeRows" << 1 << -1 << false;
    QTest::newRow("insert columns before the start") << "insertColumns" << -1 << 1 << false;
    QTest::newRow("insert columns past the end") << "insertColumns" << 3 << 1 << false;
    // Columns 1 and 2 are asked for, but the last one is 1; the call must fail whole and not
    // remove column 1.
    QTest::newRow("remove columns past the end") << "removeColumns" << 1 << 2 << false;
    QTest::newRow("remove columns before the start") << "removeColumns" << -1 << 1 << false;
}

void TreeModelTest::outOfRangeChangesNotifyNothing()
{
    QFETCH(QString, op);
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, underA);
    for (const ModelFactory &make : factories()) {
        std::unique_ptr<TreeModel> model(make({QStringLiteral("Name"), QStringLiteral("Value")}, kOutline));
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList before = dump(*model);
        // A QSignalSpy cannot be copied, but list elements must be, so the list holds shared
        // pointers.
        QList<std::shared_ptr<QSignalSpy>> spies;
        // The string form lets signals with different parameters share one loop. Watching the
        // signals sent before a change shows that a refused call does not even begin one.
        for (const char *signal :
             {SIGNAL(rowsAboutToBeInserted(QModelIndex, int, int)), SIGNAL(rowsAboutToBeRemoved(QModelIndex, int, int)),
              SIGNAL(columnsAboutToBeInserted(QModelIndex, int, int)),
              SIGNAL(columnsAboutToBeRemoved(QModelIndex, int, int)), SIGNAL(modelAboutToBeReset()),
              SIGNAL(layoutAboutToBeChanged())})
            spies << std::make_shared<QSignalSpy>(model.get(), signal);
        const QModelIndex parent = underA ? model->index(0, 0) : QModelIndex();
        bool result = true;
        if (op == QLatin1String("insertRows"))
            result = model->insertRows(position, count, parent);
        else if (op == QLatin1String("removeRows"))
            result = model->removeRows(position, count, parent);
        else if (op == QLatin1String("insertColumns"))
            result = model->insertColumns(position, count, parent);
        else
            result = model->removeColumns(position, count, parent);
        QVERIFY(!result);
        for (const auto &spy : spies)
            QCOMPARE(spy->count(), 0);
        // The dump covers every row and value, so a change made without any signal is caught as
        // well.
        QCOMPARE(dump(*model), before);
    }
}

void TreeModelTest::classNames()
{
    TreeModel tree({QStringLiteral("A")}, QString());
    TQ_UserTreeModel user({QStringLiteral("A")}, QString());
    // className() comes from the meta-object. A subclass without its own Q_OBJECT would report its
    // base class here.
    QCOMPARE(tree.metaObject()->className(), "TreeModel");
    QCOMPARE(user.metaObject()->className(), "TQ_UserTreeModel");
}

// Item models need no window system, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TreeModelTest)
#include "tst_treemodel.moc"
