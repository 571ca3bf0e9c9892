#include "screens/sales/sale_bill/frm_sale_bill.h"
