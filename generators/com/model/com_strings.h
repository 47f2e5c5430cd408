// The ids of the module's strings that the records, the type library writer and the
// source writers load (module/strings.rc).
#pragma once

#define KXCOM_IDS_SUPPORTED 60           // "Supported"
#define KXCOM_IDS_PROP_PROGID 76         // "KXCOM_ProgID"
#define KXCOM_IDS_PROP_COCLASS 77        // "KXCOM_CoClassName"
#define KXCOM_IDS_PROP_CLSID 78          // "KXCOM_CLSID"
#define KXCOM_IDS_PROP_IID 79            // "KXCOM_IID"
#define KXCOM_IDS_PROP_INTERFACE 80      // "KXCOM_InterfaceName"
#define KXCOM_IDS_PROP_INTERFACETYPE 81  // "KXCOM_InterfaceType"
#define KXCOM_IDS_PROP_TRANSACTION 85    // "KXCOM_MTSTransSupport"
#define KXCOM_IDS_PROP_SECURITY 86       // "KXCOM_MTSComponentSecurity"
#define KXCOM_IDS_NULL_GUID 87           // "{00000000-0000-0000-0000-000000000000}"
#define KXCOM_IDS_PROP_VARIABLES 99      // "KXCOM_VariablesOnInterface"
#define KXCOM_IDS_PROP_REFARGS 106       // "KXCOM_RefArgsAsVariants"
