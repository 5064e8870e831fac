#pragma once

namespace soma {

// The packages that are fetched in the background after the launch. A model load pauses them, since it needs the
// connection for itself.
class IContentDownloads {
public:
    virtual ~IContentDownloads() = default;

    virtual void CancelContentDownload() = 0;
    // Begins again with the first package.
    virtual void RestartContentDownload() = 0;
};

} // namespace soma
