; The installer of quelt for 64-bit Windows, made by makensis from the
; install tree of the Windows build (the zip's files). make package-windows
; runs it through the target quelt_installer (cmake/QueltWindowsPackage.cmake),
; which hands over, with -D:
;   QUELT_VERSION, QUELT_VERSION_QUAD   1.1.0 and 1.1.0.0
;   QUELT_PUBLISHER, QUELT_COPYRIGHT    the version information's texts
;   QUELT_FILES    the file list made from the install tree
;                  (QueltNsisFiles.cmake): the macros QUELT_INSTALL_FILES and
;                  QUELT_UNINSTALL_FILES, QUELT_SIZE_KB, and QUELT_PROGRAM
;                  when the tree holds quelt.exe
;   QUELT_STAGE    the install tree
;   QUELT_ICON     quelt.ico
;   QUELT_PATH_ENTRY   path-entry.exe, the helper for the search path
;   QUELT_OUTFILE  the installer's name
;
; Installs for all users into Program Files, or for the current user into
; their own programs folder (%LOCALAPPDATA%\Programs), as the user chooses;
; silent with /S, for all users by default, /CurrentUser for the user alone;
; /AddToPath ticks "Tools on PATH". The uninstaller removes
; each file, shortcut, registry entry and the PATH entry that the installer
; made, and leaves everything else alone: files that the user put into the
; install folder keep it and their folders.

Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestLongPathAware true

!include "${QUELT_FILES}"

!define QUELT_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\quelt"
!define QUELT_PROGID "quelt.ConfigFile"
!define QUELT_CLASSES "Software\Classes"
!ifdef QUELT_PROGRAM
  !define QUELT_ICON_FILE "$INSTDIR\quelt.exe"
!else
  !define QUELT_ICON_FILE "$INSTDIR\quelt-extract.exe"
!endif

; For all users when the account may (an administrator's is raised for it),
; for the current user otherwise; the choice is the first page.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR quelt
!define MULTIUSER_USE_PROGRAMFILES64
; The uninstaller takes its scope from the command line the Uninstall key
; gives it (un.onInit).
!define MULTIUSER_NOUNINSTALL
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

Name "quelt"
BrandingText "quelt ${QUELT_VERSION}"
OutFile "${QUELT_OUTFILE}"
Icon "${QUELT_ICON}"
UninstallIcon "${QUELT_ICON}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion ${QUELT_VERSION_QUAD}
VIFileVersion ${QUELT_VERSION_QUAD}
VIAddVersionKey /LANG=1033 ProductName "quelt"
VIAddVersionKey /LANG=1033 CompanyName "${QUELT_PUBLISHER}"
VIAddVersionKey /LANG=1033 FileDescription "quelt ${QUELT_VERSION} Setup"
VIAddVersionKey /LANG=1033 FileVersion "${QUELT_VERSION}"
VIAddVersionKey /LANG=1033 ProductVersion "${QUELT_VERSION}"
VIAddVersionKey /LANG=1033 LegalCopyright "${QUELT_COPYRIGHT}"
VIAddVersionKey /LANG=1033 OriginalFilename "quelt-${QUELT_VERSION}-win64-setup.exe"

; "machine" or "user": whose PATH, for path-entry.exe.
Var Scope

!define MUI_ICON "${QUELT_ICON}"
!define MUI_UNICON "${QUELT_ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${QUELT_STAGE}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef QUELT_PROGRAM
  !define MUI_FINISHPAGE_RUN
  !define MUI_FINISHPAGE_RUN_TEXT "Start quelt"
  !define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!endif
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show README.txt"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

Section "quelt" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  !insertmacro QUELT_INSTALL_FILES
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Start menu, for the user or for all users ($SMPROGRAMS follows the
  ; scope), started in the install folder.
  SetOutPath "$INSTDIR"
!ifdef QUELT_PROGRAM
  CreateShortcut "$SMPROGRAMS\quelt.lnk" "$INSTDIR\quelt.exe" "" "$INSTDIR\quelt.exe" 0
!endif
  CreateShortcut "$SMPROGRAMS\quelt Help.lnk" "$INSTDIR\help\quelt.html"

!ifdef QUELT_PROGRAM
  ; "Open with quelt" for config files: the program offered in Open With,
  ; and a verb of its own on every .cfg file, whichever program opens it by
  ; default; the default is left as it was.
  WriteRegStr SHCTX "${QUELT_CLASSES}\${QUELT_PROGID}" "" "quelt config file"
  WriteRegStr SHCTX "${QUELT_CLASSES}\${QUELT_PROGID}\DefaultIcon" "" "$INSTDIR\quelt.exe,0"
  WriteRegStr SHCTX "${QUELT_CLASSES}\${QUELT_PROGID}\shell\open\command" "" '"$INSTDIR\quelt.exe" "%1"'
  WriteRegStr SHCTX "${QUELT_CLASSES}\.cfg\OpenWithProgids" "${QUELT_PROGID}" ""
  WriteRegStr SHCTX "${QUELT_CLASSES}\Applications\quelt.exe" "FriendlyAppName" "quelt"
  WriteRegStr SHCTX "${QUELT_CLASSES}\Applications\quelt.exe\SupportedTypes" ".cfg" ""
  WriteRegStr SHCTX "${QUELT_CLASSES}\Applications\quelt.exe\shell\open\command" "" '"$INSTDIR\quelt.exe" "%1"'
  WriteRegStr SHCTX "${QUELT_CLASSES}\SystemFileAssociations\.cfg\shell\quelt" "" "Open with quelt"
  WriteRegStr SHCTX "${QUELT_CLASSES}\SystemFileAssociations\.cfg\shell\quelt" "Icon" "$INSTDIR\quelt.exe,0"
  WriteRegStr SHCTX "${QUELT_CLASSES}\SystemFileAssociations\.cfg\shell\quelt\command" "" '"$INSTDIR\quelt.exe" "%1"'
  ; SHCNE_ASSOCCHANGED: Explorer reads the associations again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!endif

  ; Apps & features.
  WriteRegStr SHCTX "${QUELT_UNINSTALL_KEY}" "DisplayName" "quelt"
  WriteRegStr SHCTX "${QUELT_UNINSTALL_KEY}" "DisplayVersion" "${QUELT_VERSION}"
  WriteRegStr SHCTX "${QUELT_UNINSTALL_KEY}" "Publisher" "${QUELT_PUBLISHER}"
  WriteRegStr SHCTX "${QUELT_UNINSTALL_KEY}" "DisplayIcon" "${QUELT_ICON_FILE},0"
  WriteRegStr SHCTX "${QUELT_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${QUELT_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${QUELT_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${QUELT_UNINSTALL_KEY}" "EstimatedSize" ${QUELT_SIZE_KB}
  WriteRegDWORD SHCTX "${QUELT_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${QUELT_UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Unticked unless chosen (/AddToPath when silent). Only an entry that this
; installer added is taken out again by the uninstaller (PathEntry).
Section /o "Tools on PATH" SecPath
  ; The scope as the install mode page or the command line left it.
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $Scope machine
  ${Else}
    StrCpy $Scope user
  ${EndIf}
  InitPluginsDir
  File "/oname=$PLUGINSDIR\path-entry.exe" "${QUELT_PATH_ENTRY}"
  nsExec::ExecToLog '"$PLUGINSDIR\path-entry.exe" add $Scope "$INSTDIR"'
  Pop $0
  ${If} $0 == 0
    WriteRegDWORD SHCTX "${QUELT_UNINSTALL_KEY}" "PathEntry" 1
    DetailPrint "Added $INSTDIR to the PATH"
  ${ElseIf} $0 == 3
    DetailPrint "$INSTDIR is on the PATH already"
  ${Else}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$INSTDIR could not be added to the PATH ($0). The tools run from their folder, or with their full names." /SD IDOK
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "The program, the command-line tools, the help file and the examples, with a Start menu entry."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPath} "Adds the install folder to the PATH, so that quelt-extract and the other tools run in any command prompt."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  SetRegView 64
  ; MULTIUSER_INIT sets the scope's folder; one given with /D= wins.
  StrCpy $R9 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $R9 != ""
    StrCpy $INSTDIR $R9
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AddToPath" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecPath}
  ${EndIf}
FunctionEnd

!ifdef QUELT_PROGRAM
; Started through Explorer, so that it runs as the user and not raised as
; the installer may be.
Function StartProgram
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\quelt.exe"'
FunctionEnd
!endif

; --- The uninstaller.

; Deletes KEY when it holds neither a value nor a key: what the installer
; made beside what others may have made there.
!macro QUELT_DELETE_KEY_IF_BARE KEY
  ClearErrors
  EnumRegKey $1 SHCTX "${KEY}" 0
  EnumRegValue $2 SHCTX "${KEY}" 0
  ${If} $1 == ""
  ${AndIf} $2 == ""
    DeleteRegKey SHCTX "${KEY}"
  ${EndIf}
!macroend

Function un.onInit
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $R2 user
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/AllUsers" $R1
    ${IfNot} ${Errors}
      StrCpy $R2 machine
    ${Else}
      ; Started without its switch (from the install folder): the scope
      ; whose Uninstall key names this folder.
      ReadRegStr $R1 HKLM "${QUELT_UNINSTALL_KEY}" "InstallLocation"
      ${If} $R1 == $INSTDIR
        StrCpy $R2 machine
      ${Else}
        StrCpy $R2 user
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $Scope $R2
  ${If} $Scope == machine
    UserInfo::GetAccountType
    Pop $R1
    ${If} $R1 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "quelt was installed for all users; only an administrator can uninstall it." /SD IDOK
      SetErrorLevel 5
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; The PATH entry first, if this installer made it.
  ClearErrors
  ReadRegDWORD $0 SHCTX "${QUELT_UNINSTALL_KEY}" "PathEntry"
  ${If} $0 == 1
    InitPluginsDir
    File "/oname=$PLUGINSDIR\path-entry.exe" "${QUELT_PATH_ENTRY}"
    nsExec::ExecToLog '"$PLUGINSDIR\path-entry.exe" remove $Scope "$INSTDIR"'
    Pop $0
    DetailPrint "PATH: $0"
  ${EndIf}

  Delete "$SMPROGRAMS\quelt.lnk"
  Delete "$SMPROGRAMS\quelt Help.lnk"

  DeleteRegKey SHCTX "${QUELT_CLASSES}\${QUELT_PROGID}"
  DeleteRegKey SHCTX "${QUELT_CLASSES}\Applications\quelt.exe"
  DeleteRegKey SHCTX "${QUELT_CLASSES}\SystemFileAssociations\.cfg\shell\quelt"
  DeleteRegValue SHCTX "${QUELT_CLASSES}\.cfg\OpenWithProgids" "${QUELT_PROGID}"
  !insertmacro QUELT_DELETE_KEY_IF_BARE "${QUELT_CLASSES}\.cfg\OpenWithProgids"
  !insertmacro QUELT_DELETE_KEY_IF_BARE "${QUELT_CLASSES}\.cfg"
  !insertmacro QUELT_DELETE_KEY_IF_BARE "${QUELT_CLASSES}\SystemFileAssociations\.cfg\shell"
  !insertmacro QUELT_DELETE_KEY_IF_BARE "${QUELT_CLASSES}\SystemFileAssociations\.cfg"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; The installed files one by one, then each folder that is empty now.
  !insertmacro QUELT_UNINSTALL_FILES
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  DeleteRegKey SHCTX "${QUELT_UNINSTALL_KEY}"
SectionEnd
