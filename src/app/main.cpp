#include <QApplication>

#include "app/generator_app.h"
#include "app/termination.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    EndOnTerminationSignals();
    theApp.InitInstance();
    return 0;
}
