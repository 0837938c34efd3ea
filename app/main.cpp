/*
 * Creates the application object that trovikMain needs and returns its exit status.
 */
#include <QApplication>

#include "app/TrovikMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return trovikMain();
}
