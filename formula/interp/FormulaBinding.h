#pragma once
// The formula engine's one way into the running program's data: the master
// list that references find securities in, the formula tree they find
// formulas in, the bars of other securities and periods, and the services of
// the subsystems built on top of the engine. The program installs one
// binding at start-up; a formula that needs it while none is installed (or
// needs a service the binding lacks) ends with FML_RUN_NO_BINDING instead of
// silently getting no values.
//
// The binding is read on every thread that runs formulas: install it before
// formulas run and remove it only after they have stopped.

#include <cstdint>
#include <string>

class CActionPerformer;
class CFormulaTree;
class CSecurities;
class CSecuritiesList;
class IFormulaDataServices;
enum class EFmlService;
class SHisDataList;
class SSharedBarList;

class IFormulaBinding {
public:
    virtual ~IFormulaBinding() = default;
    virtual CSecuritiesList* Securities() = 0;
    virtual CFormulaTree* Formulas() = 0;
    // The security's bars of the period into out: adjusted for ex-rights as
    // the general options say (adjusted), or as stored. False, or out empty,
    // when there are none.
    virtual bool LoadBars(CSecurities& security, uint16_t period, bool adjusted, SHisDataList& out) = 0;
    // The bars of LoadBars into a list that may read a shared history in
    // place (SSharedBarList: the program's bar cache snapshots). By default
    // the bars LoadBars gives, owned by the list.
    virtual bool ShareBars(CSecurities& security, uint16_t period, bool adjusted, SSharedBarList& out);
    // Null while no subsystem provides them.
    virtual IFormulaDataServices* DataServices() = 0;
};

void InstallFormulaBinding(IFormulaBinding* binding);
IFormulaBinding* GetFormulaBinding();

// The binding, its list, tree or services for a run that needs them; null
// with FML_RUN_NO_BINDING set on the run when they are missing.
IFormulaBinding* RequireFormulaBinding(CActionPerformer& performer);
CSecuritiesList* RequireSecurities(CActionPerformer& performer);
CFormulaTree* RequireFormulaTree(CActionPerformer& performer);
IFormulaDataServices* RequireDataServices(CActionPerformer& performer);
// The services when they answer that kind of call; null with the error set
// when they do not.
IFormulaDataServices* RequireDataServices(CActionPerformer& performer, EFmlService what);

// The security of a code: the full code, else each market's code followed by
// it. Null for codes of one or two characters and when none is found (and
// when there is no list, with the error set).
CSecurities* FindReferencedSecurity(CActionPerformer& performer, const std::string& code);
