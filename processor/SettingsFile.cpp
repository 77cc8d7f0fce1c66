#include "processor/SettingsFile.h"

#include "processor/GuardedXml.h"
#include "processor/UserDirs.h"

namespace
{
constexpr const char* currentFamily = "Trevanti";
constexpr const char* legacyFamily = "Lofteris";  // read while no current file exists, never written
constexpr const char* rootTag = "LofterisSettings";
constexpr const char* recentAttribute = "recent";
constexpr const char* libraryAttribute = "libraryFolder";
constexpr const char* recentSeparator = "|";
constexpr int maxRecentFiles = 12;

juce::StringArray splitRecent (const juce::XmlElement& settings)
{
    const auto text = settings.getStringAttribute (recentAttribute);
    if (text.isEmpty())
        return {};

    return juce::StringArray::fromTokens (text, recentSeparator, "");
}
} // namespace

juce::File settingsFile (const juce::String& familyFolder)
{
    const auto config = userConfigFolder();
    if (config.getFullPathName().isEmpty())
        return {};

    return config.getChildFile (familyFolder).getChildFile ("settings.xml");
}

std::unique_ptr<juce::XmlElement> loadSettings()
{
    auto file = settingsFile (currentFamily);
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        file = settingsFile (legacyFamily);

    // Read only as a regular file of at most a megabyte: a pipe at that path would block the
    // caller and a link to a device would never end. A refused file reads as no settings and
    // stays on disk until the user changes a setting.
    if (file.existsAsFile())
        if (auto parsed = readGuardedXmlFile (file, xml_limits::settings))
            return parsed;

    return std::make_unique<juce::XmlElement> (rootTag);
}

void saveSettings (const juce::XmlElement& settings)
{
    const auto file = settingsFile (currentFamily);
    if (file.getFullPathName().isEmpty())
        return;

    file.getParentDirectory().createDirectory();

    juce::XmlElement::TextFormat format;  // UTF-8 declaration, "\r\n" line ends, wrapped at 60
    format.newLineChars = "\r\n";
    format.lineWrapLength = 60;
    settings.writeTo (file, format);      // writes a temporary file, then replaces the old one
}

juce::StringArray recentFiles()
{
    return splitRecent (*loadSettings());
}

void addRecentFile (const juce::String& path)
{
    // The list is stored as one "|"-joined text: a path holding "|" (legal in Linux file
    // names) would come back as two bogus entries, so it is left out of the list.
    if (path.isEmpty() || path.contains (recentSeparator))
        return;

    auto settings = loadSettings();
    auto recent = splitRecent (*settings);
    recent.removeString (path, false);
    recent.insert (0, path);
    while (recent.size() > maxRecentFiles)
        recent.remove (recent.size() - 1);

    settings->setAttribute (recentAttribute, recent.joinIntoString (recentSeparator));
    saveSettings (*settings);
}

juce::File libraryFolder()
{
    const auto path = loadSettings()->getStringAttribute (libraryAttribute);
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    return juce::File (path);
}

void setLibraryFolder (const juce::File& folder)
{
    auto settings = loadSettings();
    settings->setAttribute (libraryAttribute, folder.getFullPathName());
    saveSettings (*settings);
}
