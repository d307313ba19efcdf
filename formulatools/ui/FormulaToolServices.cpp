#include "formulatools/ui/FormulaToolServices.h"

#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"

SFormulaToolServices& FormulaToolServices()
{
    static SFormulaToolServices services;
    return services;
}

void SayNotAvailable(const std::string& name)
{
    QVMessageBox(Format("「%s」尚未提供", name.c_str()), MB_OK | MB_ICONINFORMATION);
}
