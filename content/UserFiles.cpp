#include "content/UserFiles.h"

#include "content/UserFileNames.h"
#include "content/UserFolders.h"

#include <algorithm>
#include <filesystem>

namespace
{
constexpr const char* userFileExtension = ".xml";

std::filesystem::path pathOf (const juce::File& file)
{
    return std::filesystem::path (file.getFullPathName().toStdString());
}

// A folder itself (not a link to one, which is replaced like any other link) stands in the
// way of the move into place.
bool isFolderAt (const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_directory (std::filesystem::symlink_status (pathOf (file), error));
}
} // namespace

// The steps of juce::XmlElement::writeTo (File): write a temporary file beside the target, then
// move it into place. That writer takes a short write (a full disk, a file size limit) for
// success and would move the cut file over the old one, so here every byte is checked first.
bool writeXmlReplacing (const juce::File& file, const juce::XmlElement& xml)
{
    juce::MemoryOutputStream text;
    xml.writeTo (text);

    const juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (text.getData(), text.getDataSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return temporary.getFile().getSize() == (juce::int64) text.getDataSize()
           && temporary.overwriteTargetFileWithTemporary();
}

bool writeUserXml (const juce::String& subFolder, const juce::String& name, const juce::XmlElement& xml)
{
    if (cleanUserFileName (name, userFileExtension).isEmpty())
        return false;

    const auto folder = userFolder (subFolder);
    if (! folder.isDirectory())
        return false;

    const auto file = userFileIn (folder, name, userFileExtension);
    if (file == juce::File() || isFolderAt (file))
        return false;

    return writeXmlReplacing (file, xml);
}

juce::Array<juce::File> listUserFiles (const juce::String& subFolder)
{
    juce::Array<juce::File> files;
    const auto folder = userFolder (subFolder);
    if (! folder.isDirectory())
        return files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.xml", juce::File::findFiles))
        files.add (entry.getFile());

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

std::unique_ptr<juce::XmlElement> readUserXml (const juce::File& file, const XmlLimits& limits)
{
    return readGuardedXmlFile (file, limits);
}
