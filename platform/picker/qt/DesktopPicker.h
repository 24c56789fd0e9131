#pragma once

#include <QString>

#include "platform/picker/Picker.h"

namespace rt {

// The desktop's file picker: a Qt file dialog, opened without blocking so that the
// lesson goes on running while it is open. There is no image gallery on a desktop.
class DesktopPicker : public Picker {
public:
    bool galleryAvailable() const override { return false; }
    void browseFile(const std::shared_ptr<FileReference>& ref, const FileFilter& filter) override;
    void browseGallery(const std::shared_ptr<GalleryPicker>& gallery) override;

    // The dialog's name filter for a filter entry: its description with the patterns in
    // the form the dialog matches ("Images (*.jpg *.png)").
    static QString nameFilter(const FileFilter& filter);
};

}  // namespace rt
