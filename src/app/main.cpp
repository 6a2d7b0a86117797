#include <QApplication>

#include "generator_app.h"
#include "termination.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    EndOnTerminationSignals();
    theApp.InitInstance();
    return 0;
}
