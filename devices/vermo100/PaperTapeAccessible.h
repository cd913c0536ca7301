#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace vermo100 {

class PaperTapeView;

// What assistive tools see of the paper list: a list whose items are the
// lines it shows, each read as its text. A tape of a million lines hands
// out an item only for a line on screen.
class PaperTapeAccessible : public QAccessibleWidget
{
public:
    explicit PaperTapeAccessible(PaperTapeView *view);
    ~PaperTapeAccessible() override;

    // Makes the paper lists known to the accessibility framework; once.
    static void installFactory();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    PaperTapeView *view() const;
    // The item of a row, made on first use.
    QAccessibleInterface *line(int row) const;

private:
    // Lets go of the items of rows off the screen once there are many.
    void dropHiddenLines() const;

    mutable QHash<int, QAccessible::Id> m_lines;
};

} // namespace vermo100
