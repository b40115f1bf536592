#include "platform/program_folder.h"

#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_path.h"

#include <windows.h>

#include <aclapi.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace quorvel {
namespace {

struct LocalFreer final {
    void operator()(void* memory) const { ::LocalFree(memory); }
};

// The folder's \\?\ form, empty when the text cannot name a folder of files.
std::wstring FolderPath(const std::string& folder) {
    if (folder.empty() || !IsAcceptableFilePath(folder)) {
        return {};
    }
    return LongPathOf(folder);
}

bool IsFolderHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

bool FolderIsWritable(const std::string& folder) {
    const std::wstring path = FolderPath(folder);
    if (path.empty()) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return false;
    }
    // The ACLs alone do not tell (a read-only share, a file system that keeps no ACLs, wine on a
    // Unix folder): making a file there does. Deleted on close, so nothing stays behind even
    // when the process ends at once.
    static std::atomic<unsigned> counter{0};
    const std::wstring separator = path.back() == L'\\' ? L"" : L"\\";
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::wstring probe = path + separator + L".quorvel-write-check-" +
                                   std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(counter++);
        Win32Handle file(::CreateFileW(
            probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (file.Valid()) {
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    return false;
}

bool FolderIsOwnedByUser(const std::string& folder) {
    const std::wstring path = FolderPath(folder);
    if (path.empty()) {
        return false;
    }
    // The owner is read from the very folder that was checked to be one.
    const Win32Handle handle(::CreateFileW(
        path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.Valid() || !IsFolderHandle(handle.get())) {
        return false;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const std::unique_ptr<void, LocalFreer> ownedDescriptor(descriptor);

    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken)) {
        return false;
    }
    const Win32Handle token(rawToken);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return false;
    }
    // TOKEN_USER holds a pointer: the buffer keeps its alignment.
    std::vector<void*> buffer((size + sizeof(void*) - 1) / sizeof(void*));
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
        return false;
    }
    const auto* user = static_cast<const TOKEN_USER*>(static_cast<const void*>(buffer.data()));
    return owner != nullptr && ::IsValidSid(owner) && ::EqualSid(owner, user->User.Sid);
}

} // namespace quorvel
