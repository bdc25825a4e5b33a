// The yardstick of startup-bench: a bare Qt main window with a table of the given rows, sorted by
// the name column, from its launch to the first moment it is shown, filled and idle. The rows come
// from a file with one row per line and the cells separated by TAB, as "tagwacht-cli list" prints
// the main list.
//
// usage: bare-window-bench ROWS_FILE

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare-window-bench ROWS_FILE\n");
        return 2;
    }
    // Off-screen unless a platform is named, as startup-bench runs the program.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    QStandardItemModel model;
    model.setColumnCount(8);
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) continue;
        QList<QStandardItem*> row;
        for (const QByteArray& cell : line.split('\t')) row << new QStandardItem(QString::fromUtf8(cell));
        model.appendRow(row);
    }
    QMainWindow window;
    QTableView view;
    view.setModel(&model);
    view.setSortingEnabled(true);
    view.sortByColumn(1, Qt::AscendingOrder);
    window.setCentralWidget(&view);
    window.resize(900, 600);
    window.show();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     [] { _exit(0); });
    return QApplication::exec();
}
