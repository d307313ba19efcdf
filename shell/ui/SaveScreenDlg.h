#pragma once
// The dialog that saves a picture of a window as a .bmp file (dialog 303):
// size (50 to 2000 pixels a side, or the window's current size), file path,
// 16 or 256 colours, run-length compression for 256 colours. OK draws the
// window into an 8-bit picture on the caller's palette and writes it; the
// folder, size and choices are remembered in the general options.

#include "controls/dialogs/QVBaseDialog.h"
#include "controls/gdi/DibCodec.h"

#include <string>
#include <vector>

constexpr UINT IDD_SAVE_SCREEN = 303;
constexpr UINT IDC_SAVE_WIDTH = 1180;
constexpr UINT IDC_SAVE_HEIGHT = 1181;
constexpr UINT IDC_SAVE_PATH = 1182;
constexpr UINT IDC_SAVE_BROWSE = 1006;
constexpr UINT IDC_SAVE_COMPRESS = 1084;
constexpr UINT IDC_SAVE_MULTI = 1085;
constexpr UINT IDC_SAVE_CURRENT_SIZE = 1086;
constexpr UINT IDC_SAVE_16_COLOURS = 1053;
constexpr UINT IDC_SAVE_256_COLOURS = 1054;
constexpr UINT IDC_SAVE_LABEL = 1066;
constexpr UINT IDC_SAVE_PROGRESS = 1216;
// Sent to the window source with a CDC* in lParam: draw yourself into it.
constexpr UINT WM_DRAW_TO_DC = 0x481;

class CSaveScreenDlg : public CQVBaseDialog {
public:
    explicit CSaveScreenDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Set by the caller before DoModal.
    std::vector<RGBQUAD> m_palette; // up to 256 entries; empty: the halftone palette
    CWnd* m_pSourceWnd = nullptr;   // the window drawn
    std::string m_strBaseName;      // proposed file name, e.g. a security code
    int m_nCurWidth = 640, m_nCurHeight = 480;
    int m_bRemember = 1;

    // The picture last written (8 bits), for those who want to look.
    const DibImage& Picture() const { return m_picture; }
    // Draws the source at the chosen size into an 8-bit picture.
    bool Capture();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Set once the picture is written: a second press of 确定 that reaches the
    // dialog while it closes neither asks to overwrite that file nor saves again.
    bool m_bSaved = false;
    void ApplyMulti();
    void ApplyColours();
    void ApplyCurrentSize();
    void Browse();

    int m_nWidth = 640, m_nHeight = 480;
    std::string m_strPath;
    int m_bCompress = 0;
    int m_bMulti = 0;
    int m_nColors = 1;
    int m_bCurrentSize = 0;
    DibImage m_picture;
};
