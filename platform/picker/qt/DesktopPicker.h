#pragma once

#include <QPointer>
#include <QString>

#include "platform/picker/Picker.h"

class QFileDialog;

namespace rt {

// The desktop's file picker: a Qt file dialog, opened without blocking so that the
// lesson goes on running while it is open (it takes the input meanwhile). There is no
// image gallery on a desktop.
class DesktopPicker : public Picker {
public:
    ~DesktopPicker() override;
    bool galleryAvailable() const override { return false; }
    // A second browse while the dialog is open brings it to the front and gives its
    // answer to the newer reference.
    void browseFile(const std::shared_ptr<FileReference>& ref, const FileFilter& filter) override;
    void browseGallery(const std::shared_ptr<GalleryPicker>& gallery) override;

    // The dialog's name filter for a filter entry: its description with the patterns in
    // the form the dialog matches ("Images (*.jpg *.png)").
    static QString nameFilter(const FileFilter& filter);

private:
    QPointer<QFileDialog> m_dialog;
    std::weak_ptr<FileReference> m_target;
};

}  // namespace rt
