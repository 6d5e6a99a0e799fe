// The installer's own sequence of system calls, end to end on one root: settings file, download
// folder and file, the silent setup run through a pipe, and the registry value.
#include <sys/stat.h>

#include <string>

#include "kernel_fixture.h"
#include "platform/kernel/path_map.h"
#include "platform/win32.h"

namespace {

class InstallerFlow : public KernelTest {};

TEST_F(InstallerFlow, SettingsDownloadSetupRunAndRegistry)
{
  // Settings folder and file from the system drive.
  wchar_t system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  std::wstring settingsFolder = std::wstring(1, system[0]) + L":\\Brixel\\Velmora\\";
  char utf8[MAX_PATH];
  WideCharToMultiByte(CP_ACP, 0, settingsFolder.c_str(), -1, utf8, MAX_PATH, nullptr, nullptr);
  ASSERT_TRUE(MakeSureDirectoryPathExists(utf8));
  std::wstring settings = settingsFolder + L"Configures.ini";
  ASSERT_TRUE(WritePrivateProfileStringW(L"Platform", L"Platform", L"", settings.c_str()));

  // Download folder beside the desktop's drive, and the package written as a stream.
  wchar_t desktop[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE));
  std::wstring downloadFolder = std::wstring(1, desktop[0]) + L":\\Brixel";
  DWORD attributes = GetFileAttributesW(downloadFolder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    EXPECT_TRUE(CreateDirectoryW(downloadFolder.c_str(), nullptr));
  }
  std::wstring package = downloadFolder + L"\\velmora_online.exe";
  FILE* stream = _wfopen(package.c_str(), L"wb");
  ASSERT_NE(stream, nullptr);
  std::string program = ReadHostFile(HelperPath());
  fwrite(program.data(), 1, program.size(), stream);
  fclose(stream);

  // The silent run: output into a pipe of 10240 bytes, wait, terminate, peek, close.
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 10240));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = SW_HIDE;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  std::wstring line = L"\"" + package + L"\" args /VERYSILENT /SP- /NORESTART /DIR=\"C:\\Program Files (x86)\\Brixel\\Velmora\"";
  PROCESS_INFORMATION info = {};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                             &info));
  WaitForSingleObject(info.hProcess, 180000);
  TerminateProcess(info.hProcess, 0);
  Sleep(10);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  DWORD waiting = 0;
  ASSERT_TRUE(PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr));
  std::string output(waiting, '\0');
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(readEnd, output.data(), waiting, &read, nullptr));
  EXPECT_EQ(output, "[/VERYSILENT]\n[/SP-]\n[/NORESTART]\n[/DIR=C:\\Program Files (x86)\\Brixel\\Velmora]\n");
  CloseHandle(readEnd);
  CloseHandle(writeEnd);

  // The key exists only when prepared (the installer never creates it); the value is a fixed field.
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora", 0, KEY_ALL_ACCESS, &key),
            ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Brixel\\Velmora", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  wchar_t folder[260] = L"C:\\Program Files (x86)\\Brixel\\Velmora\\";
  EXPECT_EQ(RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<BYTE*>(folder), sizeof folder), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(WritePrivateProfileStringW(L"Language", L"LanguageType", L"1", settings.c_str()));

  EXPECT_EQ(ReadHostFile(Host("Brixel/Velmora/Configures.ini")), "[Platform]\r\nPlatform=\r\n[Language]\r\nLanguageType=1\r\n");
  EXPECT_TRUE(HostExists(Host("Brixel/velmora_online.exe")));
}

}  // namespace
