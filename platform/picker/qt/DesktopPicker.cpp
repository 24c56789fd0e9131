/*
 * Shows one Qt file dialog at a time and passes its outcome to a file reference that is held only
 * weakly, so a reference destroyed meanwhile simply gets no answer. The dialog's two handlers look
 * the target up when they fire, which lets a later browse redirect a dialog already on screen.
 */
#include "platform/picker/qt/DesktopPicker.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <QStringList>

namespace rt {

DesktopPicker::~DesktopPicker() {
    // The dialog has no parent to delete it; the pointer is null if it has already deleted itself
    // on closing.
    delete m_dialog.data();
}

// "Images (*.jpg, *.png)" with the patterns "*.jpg;*.png" gives "Images (*.jpg *.png)".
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
    m_target = ref;
    // A closed dialog is deleted a little later, so a non-null pointer alone does not mean it is
    // still open.
    if (m_dialog && m_dialog->isVisible()) {
        m_dialog->setNameFilter(nameFilter(filter));
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Pilih gambar cover"), start);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter(filter));
    m_dialog = dialog;
    // Exactly one answer comes for each dialog: a file chosen, or the dialog closed.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [this, answered](const QString& f) {
                         *answered = true;
                         if (auto r = m_target.lock()) r->picked(f.toStdString());
                     });
    QObject::connect(dialog, &QDialog::finished, dialog, [this, answered](int) {
        // A dialog that was accepted finishes too; the flag keeps a picked file from being
        // followed by a cancel.
        if (*answered) return;
        *answered = true;
        if (auto r = m_target.lock()) r->cancelled();
    });
    dialog->open();
}

void DesktopPicker::browseGallery(const std::shared_ptr<GalleryPicker>&) {
    throw PickerError(2001, "This device has no image gallery.");
}

}  // namespace rt
