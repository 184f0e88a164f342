#include "pos/sale/buyer/medical.hpp"

#include "ground/db/database.hpp"
#include "schema/customers.hpp"

#include <algorithm>

namespace pos {
namespace {

int patientNumberOf(const QString& document) {
    const Decimal number = Decimal::leading(document.trimmed());
    return number > 0 && number.fitsDigits(CREPMED.RepMedPaci.width()) ? number.toInt() : 0;
}

PrescriptionCard latestCard(Context& context, int patient) {
    const std::optional<db::Row> card =
        context.db.from(CREPMED).key(patient).orderBy(db::descending(CREPMED.RepMedFcAu)).first();
    return card ? PrescriptionCard{(*card)[CREPMED.RepMedNroC], (*card)[CREPMED.RepMedFcVi]} : PrescriptionCard{};
}

} // namespace

bool PrescriptionCard::needsRenewal(QDate today) const {
    constexpr int noticeDays = 60;
    return number > 0 && validThrough <= today.addDays(noticeDays);
}

std::vector<Patient> patientsOf(Context& context, int customer) {
    const std::optional<db::Row> account = context.db.find(DEUDOR, customer);
    if (!account)
        return {};
    std::vector<Patient> patients{{patientNumberOf((*account)[DEUDOR.Ruc_deudor]), (*account)[DEUDOR.Nom_deudor]}};
    if (!(*account)[DEUDOR.DeudAbre])
        return patients;
    const db::Condition covered = db::in(SUBCLI.SCliStatus, {patientStatus, -patientStatus});
    for (const db::Row& person : context.db.from(SUBCLI).key(customer).where(covered).orderByKey().all())
        patients.push_back({person[SUBCLI.SCliCed], person[SUBCLI.SCliNom]});
    return patients;
}

std::optional<AcceptedPatient> checkPatientOfAccount(Context& context, int customer, int patient) {
    const std::vector<Patient> patients = patientsOf(context, customer);
    const auto found = std::ranges::find(patients, patient, &Patient::number);
    if (patient <= 0 || found == patients.end())
        return std::nullopt;
    return AcceptedPatient{*found, latestCard(context, patient)};
}

std::optional<QString> doctorName(Context& context, int doctor) {
    const std::optional<db::Row> row = context.db.find(MEDICO, doctor);
    return row && doctor != 0 ? std::optional((*row)[MEDICO.MediNom]) : std::nullopt;
}

db::Query practisingDoctors(Context& context, int firstCode, const QString& name) {
    return context.db.from(MEDICO)
        .where(MEDICO.MediCod >= firstCode && db::startsWith(MEDICO.MediNom, name) && MEDICO.MediFecBaj == QDate())
        .orderByKey();
}

} // namespace pos
