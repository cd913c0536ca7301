#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace ui {

class LineListView;

// What assistive tools see of a line list: a list whose items are the lines
// it shows, each read as its text. A list of a million lines hands out an
// item only for a line on screen.
class LineListAccessible : public QAccessibleWidget
{
public:
    explicit LineListAccessible(LineListView *view);
    ~LineListAccessible() override;

    // Makes the line lists known to the accessibility framework; once.
    static void installFactory();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    LineListView *view() const;
    // The item of a row, made on first use.
    QAccessibleInterface *line(int row) const;

private:
    // Lets go of the items of rows off the screen once there are many.
    void dropHiddenLines() const;

    mutable QHash<int, QAccessible::Id> m_lines;
};

} // namespace ui
