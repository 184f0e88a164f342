#pragma once
#include "ground/core/context.hpp"
#include "ground/db/query.hpp"

#include <QDate>
#include <optional>
#include <vector>

namespace pos {

struct Patient {
    int number = 0; ///< of the identity card
    QString name;
};

/// A patient's repeat-prescription card (TRM). Number 0 is no card.
struct PrescriptionCard {
    int number = 0;
    QDate validThrough;

    bool hasExpired(QDate today) const { return number > 0 && validThrough < today; }
    /// It has two months left, or less.
    bool needsRenewal(QDate today) const;
};

struct AcceptedPatient {
    Patient patient;
    PrescriptionCard card; ///< the one authorised last, valid or not
};

/// Who may be the patient of a sale on an account: its holder, then the persons covered by it.
/// A holder whose document is not an identity card has number 0.
std::vector<Patient> patientsOf(Context& context, int customer);

/// Checks that a patient belongs to the account.
std::optional<AcceptedPatient> checkPatientOfAccount(Context& context, int customer, int patient);

/// The name of a doctor, even of one who has withdrawn.
std::optional<QString> doctorName(Context& context, int doctor);

/// The doctors who have not withdrawn, from a code on, whose names begin with a pattern.
db::Query practisingDoctors(Context& context, int firstCode, const QString& name);

} // namespace pos
