; The Windows installer of Brakmoor 2.3: puts the VST 3 bundle into the folder every
; Windows VST 3 host scans and the factory presets into the shared factory folder that VST 3
; hosts read presets from, registers the product in Apps & features, and leaves an
; uninstaller that removes exactly what was installed.
;
; Built by make-installer.sh with makensis, which defines
;   VERSION        the project version, four numbers (1.0.0.0)
;   OUTFILE        the installer to write
;   EULA, NOTICES  the licence (shown, and installed beside the uninstaller) and the
;                  third-party notices, as CRLF text
;   INSTALL_FILES, UNINSTALL_FILES  generated lists of the bundle's and the presets'
;                  files and folders
;   CLAP_MODULE    (optional) the CLAP module, installed to Common Files\CLAP
;   CLAP_RESOURCES with CLAP_MODULE: its resources folder (background.png), installed
;                  beside it as Brakmoor2_3.resources
;
; A 64-bit installer for a 64-bit plug-in: 32-bit Windows refuses to start it ("This app
; can't run on your PC"), before anything is written. Silent with /S, for both the
; installer and the uninstaller.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh

!define PRODUCT "Brakmoor 2.3"
!define PUBLISHER "Orvane Audio"
!define BUNDLE_NAME "Brakmoor2_3.vst3"
; Fixed by the VST 3 convention: hosts look here and nowhere else, so no folder page.
!define BUNDLE_PATH "$COMMONFILES64\VST3\${BUNDLE_NAME}"
; The same for CLAP hosts.
!define CLAP_DIR "$COMMONFILES64\CLAP"
; VST 3's shared factory presets, %PROGRAMDATA%\VST3 Presets\<company>\<plug-in> ($APPDATA
; is ProgramData in the all-users context that .onInit sets).
!define PRESETS_ROOT "$APPDATA\VST3 Presets"
!define PRESETS_COMPANY_PATH "${PRESETS_ROOT}\${PUBLISHER}"
!define PRESETS_PATH "${PRESETS_COMPANY_PATH}\${PRODUCT}"
!define PUBLISHER_DIR "$PROGRAMFILES64\${PUBLISHER}"
!define PRODUCT_DIR "${PUBLISHER_DIR}\${PRODUCT}"
!define UNINSTALLER "${PRODUCT_DIR}\Uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brakmoor2_3"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "${BUNDLE_PATH}"
BrandingText "${PUBLISHER}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_LICENSEPAGE_TEXT_TOP "Please read the licence of ${PRODUCT} before you install it."
!insertmacro MUI_PAGE_LICENSE "${EULA}"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${PRODUCT} is installed"
!define MUI_FINISHPAGE_TEXT "The plug-in is in $COMMONFILES64\VST3 (for CLAP hosts in $COMMONFILES64\CLAP), its factory presets in ${PRESETS_PATH}. Rescan plug-ins in your host and look for ${PRODUCT} by ${PUBLISHER} under Fx / Dynamics."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The program folders and the uninstall entry are machine-wide: without administrator
; rights (UAC turned off, a standard account) nothing could be written there, so say so
; and stop before writing anything. 740 is ERROR_ELEVATION_REQUIRED.
!macro RequireAdmin
	UserInfo::GetAccountType
	Pop $0
	${If} $0 != "Admin"
		MessageBox MB_ICONSTOP|MB_OK "${PRODUCT} installs for all users of this computer and needs administrator rights. Please run this again as an administrator." /SD IDOK
		SetErrorLevel 740
		Quit
	${EndIf}
!macroend

Function .onInit
	SetRegView 64
	SetShellVarContext all
	!insertmacro RequireAdmin
FunctionEnd

Function un.onInit
	SetRegView 64
	SetShellVarContext all
	!insertmacro RequireAdmin
FunctionEnd

Section "${PRODUCT}" SectionPlugin
	SectionIn RO
	; Over an earlier installation, its own uninstaller first removes what it installed,
	; so that a file the earlier version had and this one lacks is not left behind. Run in
	; place (_?=), it cannot delete itself: that is done here.
	${If} ${FileExists} "${UNINSTALLER}"
		ExecWait '"${UNINSTALLER}" /S _?=${PRODUCT_DIR}'
		Delete "${UNINSTALLER}"
	${EndIf}

	; The bundle and the presets, file by file, as in the zip.
	!include "${INSTALL_FILES}"
!ifdef CLAP_MODULE
	SetOutPath "${CLAP_DIR}"
	File "/oname=Brakmoor2_3.clap" "${CLAP_MODULE}"
	; the editor's picture, in the resources folder the module looks beside itself
	SetOutPath "${CLAP_DIR}\Brakmoor2_3.resources"
	File "/oname=background.png" "${CLAP_RESOURCES}\background.png"
!endif

	; Beside the uninstaller: the licence and the notices, in the product's own folder.
	SetOutPath "${PRODUCT_DIR}"
	File "/oname=Licence.txt" "${EULA}"
	File "/oname=Third-party notices.txt" "${NOTICES}"
	WriteUninstaller "${UNINSTALLER}"

	; Apps & features. The size is what this section installs, in KiB.
	SectionGetSize ${SectionPlugin} $0
	WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
	WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
	WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
	WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${BUNDLE_PATH}"
	WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${UNINSTALLER}"
	WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${UNINSTALLER}"'
	WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${UNINSTALLER}" /S'
	WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
	WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
	WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes each file this installer wrote, then each folder only if it is empty: anything
; else in the VST3 folder (other plug-ins) or the publisher's folder (other products)
; stays where it is.
Section "Uninstall"
	!include "${UNINSTALL_FILES}"
!ifdef CLAP_MODULE
	Delete "${CLAP_DIR}\Brakmoor2_3.resources\background.png"
	RMDir "${CLAP_DIR}\Brakmoor2_3.resources"
	Delete "${CLAP_DIR}\Brakmoor2_3.clap"
	RMDir "${CLAP_DIR}"
!endif

	Delete "${PRODUCT_DIR}\Licence.txt"
	Delete "${PRODUCT_DIR}\Third-party notices.txt"
	Delete "${UNINSTALLER}"
	RMDir "${PRODUCT_DIR}"
	RMDir "${PUBLISHER_DIR}"

	DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
