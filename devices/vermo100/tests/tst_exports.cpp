// What libvermo100.so offers to the programs that load it.

#include <QProcess>
#include <QSet>
#include <QTest>

// Compares the symbols that the built library really exports with a fixed list of function names.
// The test runs nm on the library file, sorts the symbols of its dynamic table into functions and
// everything else, and demands that the functions equal the list and that nothing else is there.
// Both directions matter: a missing name breaks programs that load it, and a surplus one becomes
// part of the interface by accident.
class ExportsTest : public QObject
{
    Q_OBJECT

private slots:
    void exactlyTheDocumentedFunctions();
};

void ExportsTest::exactlyTheDocumentedFunctions()
{
    const QStringList documented = {
        "SetChPrepareEvent",
        "SetErrorEvent",
        "SetQueryEvent",
        "SetCloseCheckEvent",
        "SetSupplierCode",
        "ConnectKKM",
        "DisconnectKKM",
        "GetErrorMsg",
        "StartWaiting",
        "StopWaiting",
        "WaitingStatus",
        "cbClearTitle",
        "cbClearBottom",
        "cbClearSales",
        "cbAddTitleLine",
        "cbAddBottomLine",
        "cbGetTitleLinesCount",
        "cbGetBottomLinesCount",
        "cbGetTitleLine",
        "cbGetBottomLine",
        "cbAddSale",
        "cbGetSalesCount",
        "cbGetSale",
        "cbSetReturnMode",
        "cbGetReturnMode",
        "cbSetCreditMode",
        "cbGetCreditMode",
        "cbSetCash",
        "cbGetCash",
        "cbSetDiscountValue",
        "cbGetDiscountValue",
        "GetDiscountMode",
        "cbSetLinesInSale",
        "cbGetLinesInSale",
        "cbGetSum",
        "GetBroughtSum",
        "GetCashSum",
        "GetKKMNum",
        "GetKLNum",
        "GetNI",
        "GetRemovedQty",
        "GetRemovedSum",
        "GetReturnedSum",
        "GetSaleNum",
        "GetSalesSumWithNDEC",
        "GetSalesSumWithoutNDEC",
        "GetKKMVers",
        "GetReturnedSumOnSection",
        "GetSaleCountOnSection",
        "GetSalesSumOnSection",
        "ReadSaleFromKL",
        "RepeatCheck",
        "ClearIndicator",
        "Feed",
        "Lock",
        "UnLock",
        "PrintBarCode",
    };
    // Counted separately, because a name removed from both the list and the library would still
    // compare equal below.
    QCOMPARE(documented.size(), 57);

    QProcess nm;
    // The posix format puts the name first and the type letter second, which the parsing below
    // relies on.
    nm.start(QStringLiteral(NM_PROGRAM),
             {QStringLiteral("--dynamic"), QStringLiteral("--defined-only"), QStringLiteral("--format=posix"),
              QStringLiteral(VERMO100_LIBRARY_FILE)});
    QVERIFY(nm.waitForFinished());
    QCOMPARE(nm.exitCode(), 0);
    QSet<QString> functions;
    QStringList others;
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Skips the empty piece after the last newline.
        if (fields.size() < 2)
            continue;
        // Names carry the version node: "ConnectKKM@@VERMO100".
        const QString name = QString::fromLatin1(fields.at(0)).section(QLatin1Char('@'), 0, 0);
        const QByteArray type = fields.at(1);
        // The version node is an absolute symbol of its own, not an export.
        if (type == "A")
            continue;
        // T marks a global function in the code section. Any other type, such as W for a weak
        // symbol, is reported as an unwanted export.
        if (type == "T")
            functions.insert(name);
        else
            others.append(name + QLatin1Char(' ') + QString::fromLatin1(type));
    }
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1String(", "))));
    const QSet<QString> expected(documented.cbegin(), documented.cend());
    // On failure the message lists the surplus names first and the missing ones after them.
    QVERIFY2(functions == expected,
             qPrintable(QStringList((functions - expected).values()).join(QLatin1String(", "))
                        + QLatin1String(" / missing: ")
                        + QStringList((expected - functions).values()).join(QLatin1String(", "))));
}

QTEST_MAIN(ExportsTest)
#include "tst_exports.moc"
