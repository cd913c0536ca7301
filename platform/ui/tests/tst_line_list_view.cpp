// The line list: rows placed by arithmetic however long the list, the keys
// that move through it, the end followed as lines come, what assistive tools
// read.
#include "ui/LineListView.h"

#include <QAccessible>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>

using ui::LineListView;

namespace {

// The text counts from 1 and model rows from 0, so row 70000 reads "строка 70001".
QStringList linesUpTo(int count)
{
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines << QStringLiteral("строка %1").arg(line);
    return lines;
}

} // namespace

class LineListViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Each test and data row gets a fresh model and view, so no scroll position, selection or
    // added line carries over. The fixed size keeps the number of visible lines small against the
    // 100000 in the model.
    void init()
    {
        m_model = std::make_unique<QStringListModel>(linesUpTo(100000));
        m_view = std::make_unique<LineListView>();
        m_view->setModel(m_model.get());
        m_view->resize(200, 300);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->setFocus();
    }

    void cleanup()
    {
        // setModel() does not take ownership, so the view goes first and does not outlive the
        // model it points to.
        m_view.reset();
        m_model.reset();
    }

    void rowsArePlacedWhereTheyAreShown_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 54321;
        QTest::newRow("last") << 99999;
    }

    // A round trip: the row is scrolled into view, its rectangle must lie wholly inside the
    // viewport, and the centre of that rectangle must lead back to the same row. An error in
    // either direction of the arithmetic shows up, most clearly at rows 54321 and 99999.
    void rowsArePlacedWhereTheyAreShown()
    {
        QFETCH(int, row);
        const QModelIndex index = m_model->index(row, 0);
        m_view->scrollTo(index);
        const QRect shown = m_view->visualRect(index);
        QVERIFY(m_view->viewport()->rect().contains(shown));
        QCOMPARE(m_view->indexAt(shown.center()), index);
    }

    void keysMoveThroughTheTape()
    {
        QTest::keyClick(m_view.get(), Qt::Key_End);
        QCOMPARE(m_view->currentIndex().row(), 99999);
        QVERIFY(m_view->viewport()->rect().contains(m_view->visualRect(m_view->currentIndex())));
        QTest::keyClick(m_view.get(), Qt::Key_Up);
        QCOMPARE(m_view->currentIndex().row(), 99998);
        // The scroll bar counts in lines, not pixels, so its page step is also how many rows Page
        // Up moves. With a page of 15 the current row would go from 99998 to 99983.
        const int shown = m_view->verticalScrollBar()->pageStep();
        QTest::keyClick(m_view.get(), Qt::Key_PageUp);
        QCOMPARE(m_view->currentIndex().row(), 99998 - shown);
        QTest::keyClick(m_view.get(), Qt::Key_Home);
        QCOMPARE(m_view->currentIndex().row(), 0);
        QCOMPARE(m_view->verticalScrollBar()->value(), 0);
    }

    void aClickSelectsTheLineUnderIt()
    {
        m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Row 500 at the top makes row 502 the third line shown, so a click that ignored either
        // the scroll position or the height of a line would select another row.
        m_view->scrollTo(m_model->index(500, 0), QAbstractItemView::PositionAtTop);
        const QRect line = m_view->visualRect(m_model->index(502, 0));
        // visualRect() is in viewport coordinates, so the click has to be sent to the viewport and
        // not to the view.
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, line.center());
        QCOMPARE(m_view->selectionModel()->selectedRows(), (QModelIndexList{m_model->index(502, 0)}));
    }

    void linesAddedAtTheEndCanBeFollowed()
    {
        m_view->scrollToBottom();
        // The model grows from 100000 to 100003 rows. The new lines are empty until the last one,
        // row 100002, gets its text below.
        m_model->insertRows(m_model->rowCount(), 3);
        m_model->setData(m_model->index(m_model->rowCount() - 1, 0), QStringLiteral("ИТОГ"));
        // Asked again after the insertion: the view must already count the new rows, or it would
        // stop at the old end.
        m_view->scrollToBottom();
        const QModelIndex last = m_model->index(m_model->rowCount() - 1, 0);
        QVERIFY(m_view->viewport()->rect().contains(m_view->visualRect(last)));
        QCOMPARE(m_view->indexAt(m_view->visualRect(last).center()).data().toString(), QStringLiteral("ИТОГ"));
    }

    void assistiveToolsReadTheLinesShown()
    {
        m_view->scrollTo(m_model->index(70000, 0), QAbstractItemView::PositionAtTop);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_view.get());
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        // Only the lines on screen are children, not all 100000, so child 0 is the line at the top
        // of the viewport.
        const int shown = list->childCount();
        QVERIFY(shown > 1 && shown < 100);
        QAccessibleInterface *first = list->child(0);
        QVERIFY(first);
        QCOMPARE(first->role(), QAccessible::ListItem);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("строка 70001"));
        QCOMPARE(list->indexOfChild(first), 0);
        QCOMPARE(first->parent(), list);
        // childAt() takes screen coordinates, while visualRect() gives viewport ones.
        const QPoint line = m_view->viewport()->mapToGlobal(m_view->visualRect(m_model->index(70002, 0)).center());
        QAccessibleInterface *under = list->childAt(line.x(), line.y());
        QVERIFY(under);
        QCOMPARE(under->text(QAccessible::Name), QStringLiteral("строка 70003"));
        // Valid child numbers end at shown - 1. One past the end must give null, not the next line
        // below the viewport.
        QCOMPARE(list->child(shown), nullptr);
    }

private:
    std::unique_ptr<QStringListModel> m_model;
    std::unique_ptr<LineListView> m_view;
};

QTEST_MAIN(LineListViewTest)
#include "tst_line_list_view.moc"
