#include "platform/picker/qt/DesktopPicker.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <QStringList>

namespace rt {

QString DesktopPicker::nameFilter(const FileFilter& filter) {
    // The dialog reads the patterns between the last parentheses, split at blanks; the
    // description may list them with commas for the reader.
    QString label = QString::fromStdString(filter.description);
    int open = label.lastIndexOf('(');
    if (open > 0) label = label.left(open).trimmed();
    QStringList patterns = QString::fromStdString(filter.patterns).split(';', Qt::SkipEmptyParts);
    for (auto& p : patterns) p = p.trimmed();
    return label + " (" + patterns.join(' ') + ")";
}

void DesktopPicker::browseFile(const std::shared_ptr<FileReference>& ref,
                               const FileFilter& filter) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw PickerError(2176, "The file dialog needs the application's window system.");
    QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Pilih gambar cover"), start);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter(filter));
    std::weak_ptr<FileReference> target = ref;
    // Exactly one of the two answers comes: a file chosen, or the dialog closed.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [target, answered](const QString& f) {
                         *answered = true;
                         if (auto r = target.lock()) r->picked(f.toStdString());
                     });
    QObject::connect(dialog, &QDialog::finished, dialog, [target, answered](int) {
        if (*answered) return;
        *answered = true;
        if (auto r = target.lock()) r->cancelled();
    });
    dialog->open();
}

void DesktopPicker::browseGallery(const std::shared_ptr<GalleryPicker>&) {
    throw PickerError(2001, "This device has no image gallery.");
}

}  // namespace rt
