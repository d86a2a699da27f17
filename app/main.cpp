#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel window(QObject::tr("veldanor"));
    window.setMinimumSize(1024, 600);
    window.show();
    return app.exec();
}
